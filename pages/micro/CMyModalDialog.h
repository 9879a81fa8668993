#pragma once
#include "parsers/CodeTableFile.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class CModelPage;
class QAbstractButton;
class QLineEdit;

// The character-table editor (template 132, "针打兼容设置" / "Compatible Set"): for each single-byte
// code 0x20 to 0xAF the full-width character an impact-compatible micro printer prints in its
// place, as a grid of 9 rows of 16 one-character cells (ids 1316 + code - 0x20). The operator fills
// it through an input method or by pasting, saves it to and loads it from a table file
// (CodeTableFile) and downloads it (CodeTableFrame) through the port of the page that opened it.
// It runs modally on the GUI thread; its sends block it until the port object returns.
class CMyModalDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 132;
    static constexpr int kFirstCell = 1316;
    static constexpr int kLastCell = kFirstCell + CodeTableFile::kCells - 1; // 1459
    static constexpr int kSetButton = 1172;
    static constexpr int kCancelButton = 2;
    static constexpr int kSaveButton = 1184;
    static constexpr int kLoadButton = 1185;

    // `owner` is the page that opened the editor: its OpenSelectedPort opens the port the table
    // goes out on, and its port object sends it. No parent window.
    explicit CMyModalDialog(CModelPage& owner);
    // Runs the editor modally for `owner`: what the frame's code-table button runs
    // (CModelPage::SetCodeTableOpener), registered when the program starts.
    static void Open(CModelPage& owner);

    // The cell of `id` (1316-1459), or a button (1172, 2, 1184, 1185); null for any other id.
    QLineEdit* Cell(int id) const;
    QAbstractButton* ButtonCtrl(int id) const;
    // The cells drawn in red: the first cell the last Set or save refused (at most one).
    const std::vector<QLineEdit*>& MarkedCells() const { return m_markedCells; }

    // Set (1172): checks the cells, stopping at the first that is not one full-width character (red,
    // string 207, nothing opened); then opens the owner's port, sends 1B 09 alone and, once the
    // printer is in setting mode, the whole table in one write; closes the port. The editor stays
    // open.
    void OnSet();
    // Save File (1184): the table to the file the operator names, after the same cell check.
    void OnSaveFile();
    // Load File (1185): the rows of a table file into the cells, up to the first refused row, with
    // the wait cursor from before the file dialog to the end.
    void OnLoadFile();

protected:
    // The key filter of the editor's window: Enter and Escape never close it; the punctuation keys
    // and typed single-byte characters never reach the cells (input-method text and pastes do).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    // The cells' bytes (an empty cell as the full-width space); false at the first cell that is
    // not one double-byte character, which is then marked and named with string 207.
    bool ReadCells(CodeTableFile::Cells& cells);
    // Draws the marked cells in red and the others in their own colours.
    void OnCtlColor();
    // One row of a loaded file into its cells; false (the cells untouched) with the column of the
    // first pair that is no character the converter knows.
    bool ApplyRow(int row, const CodeTableFile::Row& cells, int& badColumn);
    int ShowMessage(const QString& text);

    CModelPage& m_owner;
    std::array<QLineEdit*, CodeTableFile::kCells> m_cells{};
    std::vector<QLineEdit*> m_markedCells;
    std::vector<QLineEdit*> m_redCells; // drawn in red now
    QString m_strReply; // the port's reply text of the last send
};
