#pragma once
#include <QList>
#include <QString>

#include <optional>

namespace platform {

class Workbook;

// One named column of one sheet of an open workbook, read row by row from the row below its
// heading. The rows end after the last row whose cell in the column is not empty. Opening reads the
// whole column (through the workbook's reader program). The column belongs to the workbook object
// it was opened on: once that one is closed or moved from, the column is at its end; the workbook
// must outlive the column.
class WorkbookColumn {
public:
    enum class OpenResult { Ok, NoSheet, NoColumn };

    // Finds the sheet (by its exact name) and, in the sheet's first row, the first cell whose text
    // is `heading`. The current row is then the first one below the heading. A sheet that the reader
    // cannot read within its limits counts as missing.
    OpenResult Open(Workbook& book, const QString& sheet, const QString& heading);
    bool IsOpen() const;
    void Close();

    // True when the current row is past the last one (also when the column is not open).
    bool AtEnd() const { return !IsOpen() || m_row > static_cast<unsigned>(m_cells.size()); }
    void MoveNext();

    // The current row's cell as text: a number in plain decimal digits (8620.0 gives "8620", a
    // fraction its shortest decimal text), a text as it stands, a date or time as the reader
    // writes it. Nothing when the cell is empty or cannot be read.
    std::optional<QString> Read() const;

    // Zero-based row of the sheet that is current (0 is the heading row).
    unsigned CurrentRow() const { return m_row; }

private:
    const Workbook* m_book = nullptr;
    QList<std::optional<QString>> m_cells; // the rows below the heading
    unsigned m_row = 0;
};

} // namespace platform
