// The character-table editor, opened from the code-table button of a page: its grid and labels
// under both languages, its key filter, saving and loading table files, and the table's download
// through the page's port to a fake printer behind a pty presented as COM3.
#include "tests/pages/PageTestSupport.h"

#include "pages/frame/FrameTables.h"
#include "pages/micro/CDialog_MicroV38.h"
#include "pages/micro/CMyModalDialog.h"
#include "platform/StringTable.h"
#include "res/StringIds.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/UnexpectedDialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace pagetest;
using testsupport::DeviceFixture;
using testsupport::FakePrinter;

namespace {

// Id of the page's button that opens the editor; the host table and every click on the page in
// these tests use this one value.
constexpr int kCodeTableButton = 1036;

// A page with the port panel and the code-table button: the editor needs nothing else of it.
class EditorHostPage : public CModelPage {
public:
    // Built once as a function-local static, so each EditorHostPage made in SetUp shares one
    // table: the port-type and PC-serial groups that fill port combo 1000, and one group holding
    // the code-table button wired to DownloadCodeTable.
    static const frame::PageTable& Table()
    {
        static const frame::PageTable table = {
            .templateId = 5,
            .ports = frame::PortsCom | frame::PortsLpt | frame::PortsUsb,
            .groups = {frame::PortTypeGroup(0),
                       frame::PcSerialGroup(0),
                       {0,
                        nullptr,
                        nullptr,
                        1,
                        {{frame::Button(kCodeTableButton, "码表下载", frame::On::DownloadCodeTable)}},
                        {}}},
        };
        return table;
    }

    EditorHostPage()
        : CModelPage(Table())
    {
    }
    // The page has no settings of its own: validation finds nothing and BuildSettings yields no
    // batch, so only the button's handler acts.
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch&, QString&) const override { return false; }
};

// The cell of code `code` (0x20-0xAF).
QLineEdit* CellOf(const CMyModalDialog& editor, int code)
{
    // Cell ids run in code order from kFirstCell, so code 0x41 is kFirstCell + 0x21; with
    // kFirstCell at 1316, as the grid test checks, that is cell 1349.
    return editor.Cell(CMyModalDialog::kFirstCell + code - 0x20);
}

// Text into a cell as an input method commits it.
void Commit(QLineEdit* cell, const QString& text)
{
    cell->setFocus();
    // The text arrives as an input method's commit string, not as a key event, so it goes around
    // the cell's key filter; the tests type full-width characters this way.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(cell, &commit);
}

// A text pasted into a cell from the clipboard.
void Paste(QLineEdit* cell, const QString& text)
{
    // Sets the application clipboard, which stays changed after the call; paste() then inserts it
    // into the focused cell.
    QGuiApplication::clipboard()->setText(text);
    cell->setFocus();
    cell->paste();
}

QStringList CellTexts(const CMyModalDialog& editor)
{
    QStringList out;
    // Texts in id order, so index i belongs to code 0x20 + i and row r starts at index 16 * r.
    for (int id = CMyModalDialog::kFirstCell; id <= CMyModalDialog::kLastCell; ++id)
        out << editor.Cell(id)->text();
    return out;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that does not open reads as empty bytes, so a comparison against it fails rather than
    // stopping the test here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT_TRUE returns only from this helper; the calling test carries on with whatever the
    // file then holds.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A table file: the header, then the given row lines (each ended by CR LF).
QByteArray TableFile(const QList<QByteArray>& rows)
{
    // Eight header bytes, then the column-digit line; the load test's LF case shows the loader
    // accepts any header text.
    QByteArray out = QByteArray::fromHex("A1A1A1A1A1A1A1A1") + "0 1 2 3 4 5 6 7 8 9 A B C D E F\r\n";
    for (const QByteArray& row : rows)
        out += row + "\r\n";
    return out;
}
// Row line `row` (0-8) with the cells' 32 bytes.
QByteArray RowLine(int row, const QByteArray& cells)
{
    // A row is labelled by its first code: row 2 gives "0x40-->", the 32 cell bytes and "<--", 42
    // bytes in all, so .left(41) drops only the final '-'.
    return QByteArray("0x") + QByteArray::number(row + 2, 16).toUpper() + "0-->" + cells + "<--";
}
const QByteArray kZhong = QByteArray::fromHex("D6D0"); // 中 in GBK

// The editor the page's button opens, its modal loop replaced by `steps` on the shown editor.
void WithEditor(CModelPage& page, const std::function<void(CMyModalDialog&)>& steps)
{
    // Set only when the dialog is the editor, so a click that opens nothing, or a different
    // dialog, fails the test.
    bool opened = false;
    // Stands in for the modal loop: the editor is shown, the steps run on it, and exec reports
    // Rejected whatever they did, so the page never sees an accepted editor.
    platform::SetDialogHandler([&](QDialog& dialog) {
        auto* editor = qobject_cast<CMyModalDialog*>(&dialog);
        EXPECT_NE(editor, nullptr) << dialog.windowTitle().toStdString();
        if (editor) {
            opened = true;
            editor->show();
            steps(*editor);
        }
        return static_cast<int>(QDialog::Rejected);
    });
    // The steps run inside this click, so opened is settled when it returns.
    Click(page, kCodeTableButton);
    testsupport::FailUnexpectedDialogs();
    EXPECT_TRUE(opened);
}

// Opens the page's editor and presses `button` in it, which leaves the editor open.
void PressInEditor(CModelPage& page, int button)
{
    WithEditor(page, [&](CMyModalDialog& editor) {
        // Set, Save and Load must each leave the editor on screen; only Cancel closes it, as the
        // key test shows.
        editor.ButtonCtrl(button)->click();
        EXPECT_TRUE(editor.isVisible());
    });
}

class CodeTableEditor : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        page = std::make_unique<EditorHostPage>();
        // Created after the empty device tree is in place, so the page's port combo finds no port.
        page->Create();
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }
    // Paths inside the temporary directory, which goes away with the fixture.
    QString Path(const QString& name) const { return dir.filePath(name); }

    // The Chinese locale each test starts under; tests checking both languages make their own
    // Locale inside their loop.
    const Locale locale{true, 2052};
    DeviceFixture tree; // no port at all
    QTemporaryDir dir;
    std::unique_ptr<EditorHostPage> page;
};

} // namespace

// --- The window ---

TEST_F(CodeTableEditor, GridOfOneCharacterCellsWithLabelsInBothLanguages)
{
    // Each case pairs a language with the title and the button texts expected, in the order of the
    // ids below.
    const struct {
        bool chinese;
        const char* title;
        QStringList buttons; // Set, Cancel, Save File, Load File
    } cases[] = {
        {true, "针打兼容设置", {"设置", "取消", "保存为文件", "载入文件"}},
        {false, "Compatible Set", {"Set", "Cancel", "Save File", "Load File"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // This Locale governs only its own pass, so the same checks run once in Chinese and once
        // in English.
        const Locale language(c.chinese, 2052);
        WithEditor(*page, [&](CMyModalDialog& editor) {
            EXPECT_EQ(editor.windowTitle(), c.title);
            EXPECT_EQ(editor.objectName(), "132");
            EXPECT_EQ(editor.parentWidget(), nullptr);
            const int ids[] = {CMyModalDialog::kSetButton, CMyModalDialog::kCancelButton, CMyModalDialog::kSaveButton,
                               CMyModalDialog::kLoadButton};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(editor.ButtonCtrl(ids[i])->text(), c.buttons[i]);

            // 144 cells 1316-1459, one character each, named by their code.
            EXPECT_EQ(editor.Cell(1315), nullptr);
            EXPECT_EQ(editor.Cell(1460), nullptr);
            for (int code = 0x20; code <= 0xAF; ++code) {
                QLineEdit* cell = CellOf(editor, code);
                ASSERT_NE(cell, nullptr) << code;
                EXPECT_EQ(cell->objectName(), QString::number(1316 + code - 0x20));
                // The accessible name is the code in upper-case hex: code 0xaf reads "0xAF".
                EXPECT_EQ(cell->accessibleName(), "0x" + QString::number(code, 16).toUpper());
                EXPECT_EQ(cell->maxLength(), 1);
                EXPECT_TRUE(cell->text().isEmpty());
            }
            // The row labels beside the rows, the column digits over the columns: each label stands
            // in line with its row or column.
            for (int row = 0; row < 9; ++row) {
                // Row labels give the row's first code: row 0 is "0x20", row 8 is "0xA0".
                const QString text = "0x" + QString::number(0x20 + 16 * row, 16).toUpper();
                QLabel* label = nullptr;
                // The last label with that text is used; it must end left of the row's first cell
                // and have its centre within one pixel of that cell's centre height.
                for (QLabel* l : editor.findChildren<QLabel*>())
                    if (l->text() == text)
                        label = l;
                ASSERT_NE(label, nullptr) << text.toStdString();
                const QLineEdit* first = CellOf(editor, 0x20 + 16 * row);
                EXPECT_LT(label->geometry().right(), first->geometry().left());
                EXPECT_LE(std::abs(label->geometry().center().y() - first->geometry().center().y()), 1) << text.toStdString();
            }
            for (int column = 0; column < 16; ++column) {
                const QString digit = QString::number(column, 16).toUpper();
                const QLineEdit* top = CellOf(editor, 0x20 + column);
                bool found = false;
                for (QLabel* l : editor.findChildren<QLabel*>())
                    if (l->text() == digit && l->geometry().bottom() < top->geometry().top()) {
                        found = true;
                        EXPECT_LE(std::abs(l->geometry().center().x() - top->geometry().center().x()), 1) << column;
                    }
                EXPECT_TRUE(found) << column;
            }
        });
    }
}

TEST_F(CodeTableEditor, KeysNeverCloseItAndOnlyFullWidthTextReachesTheCells)
{
    WithEditor(*page, [&](CMyModalDialog& editor) {
        QLineEdit* cell = CellOf(editor, 0x41);
        cell->setFocus();
        // Of the plain keys only the keypad period gets through; full-width text from a key event
        // or an input method is kept; Ctrl+V pastes even a half-width letter, which Save and Set
        // refuse later; a second committed character is not added.
        const struct {
            const char* name;
            std::function<void()> keys;
            const char* text; // the cell's text after them (emptied before each)
        } cases[] = {
            {"letter", [&] { QTest::keyClick(cell, Qt::Key_A); }, ""},
            {"digit", [&] { QTest::keyClick(cell, Qt::Key_5); }, ""},
            {"space", [&] { QTest::keyClick(cell, Qt::Key_Space); }, ""},
            {"period key", [&] { QTest::keyClick(cell, Qt::Key_Period); }, ""},
            {"colon", [&] { QTest::keyClick(cell, ':'); }, ""},
            {"bracket", [&] { QTest::keyClick(cell, '['); }, ""},
            {"quote", [&] { QTest::keyClick(cell, '"'); }, ""},
            {"keypad period", [&] { QTest::keyClick(cell, Qt::Key_Period, Qt::KeypadModifier); }, "."},
            {"keypad plus", [&] { QTest::keyClick(cell, Qt::Key_Plus, Qt::KeypadModifier); }, ""},
            {"a full-width character", [&] { QTest::sendKeyEvent(QTest::Click, cell, Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier); }, "中"},
            {"input method", [&] { Commit(cell, QStringLiteral("国")); }, "国"},
            {"paste with Ctrl+V", [&] { QGuiApplication::clipboard()->setText("A"); QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier); }, "A"},
            {"backspace", [&] { Commit(cell, QStringLiteral("国")); QTest::keyClick(cell, Qt::Key_Backspace); }, ""},
            {"delete", [&] { Commit(cell, QStringLiteral("国")); cell->home(false); QTest::keyClick(cell, Qt::Key_Delete); }, ""},
            {"a second character", [&] { Commit(cell, QStringLiteral("国")); Commit(cell, QStringLiteral("中")); }, "国"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case starts from an empty cell, so any text left is what its keys put there.
            cell->clear();
            c.keys();
            EXPECT_EQ(cell->text(), QString::fromUtf8(c.text));
        }

        // Enter and Escape, on a cell or on a button, leave the editor open.
        for (QWidget* target : {static_cast<QWidget*>(cell), static_cast<QWidget*>(editor.ButtonCtrl(1184)),
                                static_cast<QWidget*>(&editor)})
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                // Return, Enter and Escape each go to the cell, a button and the editor itself,
                // and none may hide it.
                QTest::keyClick(target, key);
                EXPECT_TRUE(editor.isVisible()) << key;
            }
        // A result of 0 shows no key accepted or rejected the dialog.
        EXPECT_EQ(editor.result(), 0);
        // Cancel closes it.
        editor.ButtonCtrl(CMyModalDialog::kCancelButton)->click();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Rejected);
    });
}

// --- Table files ---

TEST_F(CodeTableEditor, SaveThenLoadGivesTheSameCells)
{
    // Records every message box so the test can require that none appeared.
    BoxRecorder boxes;
    // Answers the file dialogs in order: the save gets a name with no extension, the load then
    // gets the ".txt" file the save wrote.
    FileChooser files({Path("table"), Path("table.txt")});
    WithEditor(*page, [&](CMyModalDialog& editor) {
        Commit(CellOf(editor, 0x20), QStringLiteral("中"));
        Commit(CellOf(editor, 0x41), QStringLiteral("国"));
        Commit(CellOf(editor, 0xAF), QStringLiteral("，"));
        // Snapshot taken before saving, compared after the load.
        const QStringList saved = CellTexts(editor);
        editor.ButtonCtrl(CMyModalDialog::kSaveButton)->click();

        // The file as the format has it: empty cells as full-width spaces; ".txt" added to a name
        // without an extension.
        QByteArray rows;
        QList<QByteArray> lines;
        for (int row = 0; row < 9; ++row) {
            QByteArray cells;
            for (int column = 0; column < 16; ++column) {
                const int code = 0x20 + 16 * row + column;
                // Each cell's two bytes: the three committed cells carry their own bytes, every
                // other cell the empty-cell bytes.
                cells += code == 0x20 ? QByteArray::fromHex("D6D0")
                         : code == 0x41 ? QByteArray::fromHex("B9FA")
                         : code == 0xAF ? QByteArray::fromHex("A3AC")
                                        : QByteArray::fromHex("A1A1");
            }
            lines << RowLine(row, cells);
        }
        // Compared as hex so a failure shows which bytes differ.
        EXPECT_EQ(Hex(ReadFile(Path("table.txt"))), Hex(TableFile(lines)));

        // Overwriting every cell first means matching the snapshot proves the load replaced all
        // 144 cells, the empty ones included.
        for (int id = CMyModalDialog::kFirstCell; id <= CMyModalDialog::kLastCell; ++id)
            editor.Cell(id)->setText(QStringLiteral("啊"));
        editor.ButtonCtrl(CMyModalDialog::kLoadButton)->click();
        EXPECT_EQ(CellTexts(editor), saved);
    });
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.Texts().join('|').toStdString();
    // Exactly two requests, the save then the load.
    ASSERT_EQ(files.requests.size(), 2u);
    EXPECT_TRUE(files.requests[0].save);
    EXPECT_EQ(files.requests[0].caption, "Save To File");
    EXPECT_EQ(files.requests[0].directory, "Code Table File");
    EXPECT_EQ(files.requests[0].filter, "Text File(*.txt)");
    // The dialog adds it before it asks whether to replace a file of that name.
    EXPECT_EQ(files.requests[0].defaultSuffix, "txt");
    EXPECT_FALSE(files.requests[1].save);
    EXPECT_EQ(files.requests[1].directory, ".txt");
    EXPECT_EQ(files.requests[1].filter, "文本文件(*.TXT)");
}

TEST_F(CodeTableEditor, LoadStopsAtTheFirstBadRowKeepingTheRowsBeforeIt)
{
    // Sixteen copies of kZhong: a full row of 32 bytes.
    const QByteArray allZhong = kZhong.repeated(16);
    QByteArray letterInColumn9 = allZhong;
    letterInColumn9.replace(18, 2, "AB");
    QByteArray unassigned = allZhong;
    // Bytes 10-11 are column 5; in the last row, 0xA0, that is code 0xA5, after eight good rows.
    unassigned.replace(10, 2, QByteArray::fromHex("AAA1")); // shaped like a character, none there
    // In the first case the third row is one byte short, so rows 0x20 and 0x30 load and the
    // message names 0x40; in the last, any header and LF line ends still load both rows with no
    // message.
    const struct {
        const char* name;
        QByteArray file;
        int rowsLoaded;
        const char* zh;
        const char* en;
    } cases[] = {
        {"third row of 41 bytes",
         TableFile({RowLine(0, allZhong), RowLine(1, allZhong), RowLine(2, allZhong).left(41), RowLine(3, allZhong)}), 2,
         "请检查码表文件0x40行数据是否为16个全角字符！", "Please check whether the line of 0x40 is 16 full-width characters!"},
        {"ASCII letters in column 9 of row 0x30", TableFile({RowLine(0, allZhong), RowLine(1, letterInColumn9)}), 1,
         "请检查码表文件中0x39对应的数据是否全为全角！", "Please check whether 0x39 is full-width in code table file!"},
        {"a code without a character in column 5 of row 0xA0",
         TableFile({RowLine(0, allZhong), RowLine(1, allZhong), RowLine(2, allZhong), RowLine(3, allZhong),
                    RowLine(4, allZhong), RowLine(5, allZhong), RowLine(6, allZhong), RowLine(7, allZhong),
                    RowLine(8, unassigned)}),
         8, "请检查码表文件中0xA5对应的数据是否全为全角！", "Please check whether 0xA5 is full-width in code table file!"},
        {"any header, rows in LF lines, two rows",
         "whatever\n" + RowLine(0, allZhong) + "\n" + RowLine(1, allZhong), 2, nullptr, nullptr},
    };
    // Each case runs in both languages; the message text and the caption follow the language.
    for (const bool chinese : {true, false}) {
        const Locale language(chinese, 2052);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            WriteFile(Path("in.txt"), c.file);
            BoxRecorder boxes;
            FileChooser files({Path("in.txt")});
            WithEditor(*page, [&](CMyModalDialog& editor) {
                // Every cell starts as 啊 so loaded cells can be told from untouched ones.
                for (int id = CMyModalDialog::kFirstCell; id <= CMyModalDialog::kLastCell; ++id)
                    editor.Cell(id)->setText(QStringLiteral("啊"));
                editor.ButtonCtrl(CMyModalDialog::kLoadButton)->click();
                const QStringList texts = CellTexts(editor);
                for (int i = 0; i < texts.size(); ++i)
                    ASSERT_EQ(texts[i], i < 16 * c.rowsLoaded ? "中" : "啊") << i;
            });
            if (c.zh) {
                ASSERT_EQ(boxes.Texts(), QStringList({QString::fromUtf8(chinese ? c.zh : c.en)}));
                EXPECT_EQ(boxes.boxes[0].request.caption, chinese ? "提示" : "prompt");
            } else {
                EXPECT_TRUE(boxes.boxes.empty());
            }
        }
    }
}

TEST_F(CodeTableEditor, LoadShowsTheWaitCursorOnEveryPath)
{
    // One row of only 15 characters, which the loader refuses with one box.
    WriteFile(Path("short.txt"), TableFile({RowLine(0, kZhong.repeated(15))}));
    const struct {
        const char* name;
        QString answer; // empty: cancel
        int boxes;
    } cases[] = {
        {"cancelled", {}, 0},
        {"a file that does not open", Path("missing.txt"), 0},
        {"a refused row", Path("short.txt"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> waitCursor; // at the file dialog, at each box
        const auto cursorShown = [] {
            // True only while an override cursor is set and it is the wait cursor.
            return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        // Each file dialog records the cursor and returns this case's answer; an empty answer
        // cancels.
        platform::SetFileDialogHandler([&](const platform::FileDialogRequest&) {
            waitCursor.push_back(cursorShown());
            return c.answer;
        });
        BoxRecorder boxes;
        boxes.onBox = [&](const BoxRecorder::Box&) { waitCursor.push_back(cursorShown()); };
        PressInEditor(*page, CMyModalDialog::kLoadButton);
        FileChooser restore; // back to failing unexpected file dialogs
        // One entry for the file dialog plus one per box, all true: the wait cursor is up whenever
        // the user is asked or told something, even on cancel.
        EXPECT_EQ(waitCursor, std::vector<bool>(1 + c.boxes, true));
        EXPECT_EQ(static_cast<int>(boxes.boxes.size()), c.boxes);
        // And on every path it is removed again, leaving no override cursor.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(CodeTableEditor, SaveThatCannotWriteItsFileSaysSo)
{
    // A plain file named "plain", so "plain/table.txt" needs a folder where a file stands.
    WriteFile(Path("plain"), "x");
    // One target in a missing folder, one under a plain file; neither can be opened for writing.
    const QString targets[] = {Path("no-such-folder/table.txt"), Path("plain/table.txt")};
    for (const bool chinese : {true, false}) {
        const Locale language(chinese, 2052);
        for (const QString& target : targets) {
            SCOPED_TRACE(target.toStdString());
            BoxRecorder boxes;
            FileChooser files({target});
            PressInEditor(*page, CMyModalDialog::kSaveButton);
            const QString text = chinese ? QStringLiteral("码表文件无法保存到%1！") : QStringLiteral("The code table could not be saved to %1!");
            // The box names the chosen path through %1.
            EXPECT_EQ(boxes.Texts(), QStringList({text.arg(target)}));
            // No file is left at the target.
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
}

TEST_F(CodeTableEditor, SaveRefusesACellThatIsNotOneFullWidthCharacter)
{
    BoxRecorder boxes;
    FileChooser files; // nothing is asked
    WithEditor(*page, [](CMyModalDialog& editor) {
        // A pasted half-width letter gets past the key filter, so Save must check the cell text
        // itself.
        Paste(CellOf(editor, 0x50), "A");
        editor.ButtonCtrl(CMyModalDialog::kSaveButton)->click();
        // The bad cell is marked red, and the save stops before any file dialog.
        EXPECT_TRUE(Red(CellOf(editor, 0x50)));
    });
    EXPECT_EQ(boxes.Texts(), QStringList({"请修改红色标出的内容为全角字符！"}));
    EXPECT_TRUE(files.requests.empty());
}

TEST_F(CodeTableEditor, APortThatDoesNotOpenIsThePagesToReport)
{
    // No port at all: the page's port combo holds string 179 alone.
    ASSERT_EQ(page->ComboCtrl(1000)->itemText(0), "没有可用端口！");
    BoxRecorder boxes;
    // Set needs the page's port, which cannot open; the one box holds the combo's text and the
    // page goes back to idle.
    PressInEditor(*page, CMyModalDialog::kSetButton);
    EXPECT_EQ(boxes.Texts(), QStringList({"没有可用端口！"}));
    ExpectIdle(*page);
}

// --- The download ---

namespace {

class CodeTableEditorTimed : public CodeTableEditor {
protected:
    void SetUp() override
    {
        // Skips CodeTableEditor::SetUp so COM3 is in the device tree before the page is created;
        // the page's combo then lists it first.
        PageTest::SetUp();
        // The fake printer's pty; an empty name means it could not be opened.
        const QString pty = printer.OpenPty();
        ASSERT_FALSE(pty.isEmpty());
        ASSERT_TRUE(tree.AddDosDevice("com3", pty));
        page = std::make_unique<EditorHostPage>();
        page->Create();
        ASSERT_EQ(page->ComboCtrl(1000)->itemText(0), "COM3");
    }

    // A printer that takes everything and answers nothing, with nothing received yet.
    void ResetPrinter()
    {
        // Drops a case's scripted replies and stall, then what it received, so the next case
        // starts from nothing.
        printer.ClearRules();
        printer.SetStalled(false);
        printer.ClearRecords();
    }

    // The frame of an all-empty table.
    static QByteArray EmptyFrame()
    {
        // Two bytes, 144 two-byte cells in code order, two bytes: 2 + 288 + 2 = 292; the cell of
        // code c sits at offset 2 + 2 * (c - 0x20).
        return QByteArray::fromHex("1BFF") + QByteArray::fromHex("A1A1").repeated(144) + QByteArray::fromHex("1B15");
    }

    const ScaledTime time;
    FakePrinter printer;
};

} // namespace

TEST_F(CodeTableEditorTimed, AnEmptyTableGoesOutAfterSetupModeAndTheEditorStaysOpen)
{
    for (const bool chinese : {true, false}) {
        const Locale language(chinese, 2052);
        // Cleared on each pass so each language's download is compared alone.
        printer.ClearRecords();
        BoxRecorder boxes;
        PressInEditor(*page, CMyModalDialog::kSetButton);
        ExpectIdle(*page);
        // 1B 09 goes out on its own before the frame.
        const QByteArray expected = QByteArray::fromHex("1B09") + EmptyFrame();
        // Waits for the whole expected length before comparing.
        EXPECT_TRUE(printer.WaitForReceived(expected.size(), 2000));
        EXPECT_EQ(Hex(printer.Received()), Hex(expected));
        EXPECT_EQ(EmptyFrame().size(), 292);
        // The success text is the same in both languages; only the caption follows the language.
        ASSERT_EQ(boxes.Texts(), QStringList({"设置成功"}));
        EXPECT_EQ(boxes.boxes[0].request.caption, chinese ? "提示" : "prompt");
    }
}

TEST_F(CodeTableEditorTimed, FullWidthCellsGoOutAsTheirTwoBytes)
{
    BoxRecorder boxes;
    WithEditor(*page, [&](CMyModalDialog& editor) {
        Commit(CellOf(editor, 0x20), QStringLiteral("中"));
        Paste(CellOf(editor, 0xAF), QStringLiteral("国"));
        editor.ButtonCtrl(CMyModalDialog::kSetButton)->click();
    });
    QByteArray frame = EmptyFrame();
    // Code 0x20 is at offset 2; code 0xAF, index 143, at 2 + 286 = 288.
    frame.replace(2, 2, QByteArray::fromHex("D6D0"));
    frame.replace(2 + 2 * 143, 2, QByteArray::fromHex("B9FA"));
    // Two bytes more than the frame, for the leading 1B 09.
    EXPECT_TRUE(printer.WaitForReceived(2 + frame.size(), 2000));
    EXPECT_EQ(Hex(printer.Received()), Hex(QByteArray::fromHex("1B09") + frame));
    EXPECT_EQ(boxes.Texts(), QStringList({"设置成功"}));
}

TEST_F(CodeTableEditorTimed, TheFirstBadCellStopsTheSetBeforeThePortOpens)
{
    BoxRecorder boxes;
    WithEditor(*page, [&](CMyModalDialog& editor) {
        Paste(CellOf(editor, 0x41), "A");
        // setText goes around the key filter; this cell is only checked once 0x41 passes.
        CellOf(editor, 0x60)->setText("BC"); // bad as well, but after the first
        Commit(CellOf(editor, 0x70), QStringLiteral("中"));
        editor.ButtonCtrl(CMyModalDialog::kSetButton)->click();
        // The refusal comes before any port is opened, so the port type is still PORT_NONE.
        EXPECT_EQ(page->m_port.m_portType.load(), PORT_NONE);
        EXPECT_TRUE(Red(CellOf(editor, 0x41)));
        EXPECT_FALSE(Red(CellOf(editor, 0x60)));
        EXPECT_FALSE(Red(CellOf(editor, 0x70)));
        // Only the first bad cell is marked; 0x70 holds a full-width character and passes.
        EXPECT_EQ(editor.MarkedCells(), std::vector<QLineEdit*>({CellOf(editor, 0x41)}));

        // Corrected, the next Set marks the next bad cell and no longer the first.
        CellOf(editor, 0x41)->clear();
        editor.ButtonCtrl(CMyModalDialog::kSetButton)->click();
        // The new Set takes the old mark off before marking the next cell.
        EXPECT_FALSE(Red(CellOf(editor, 0x41)));
        EXPECT_TRUE(Red(CellOf(editor, 0x60)));
    });
    const QString refused = "请修改红色标出的内容为全角字符！";
    // One box for each refused Set.
    EXPECT_EQ(boxes.Texts(), QStringList({refused, refused}));
    EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
    // Neither Set sends a byte to the printer.
    ExpectReceived(printer, {});
}

TEST_F(CodeTableEditorTimed, APrinterThatFailsLeavesThePortClosedAndTheNextSetWorks)
{
    const struct {
        const char* name;
        std::function<void()> script;
        const char* text;
        const char* sent; // hex: what must have reached the printer at least
    } cases[] = {
        {"ERROR to 1B 09", [this] { printer.ReplyTo(QByteArray::fromHex("1B09"), "ERROR"); }, "错误:进入设置模式失败", "1B09"},
        {"ERROR to the table", [this] { printer.ReplyTo(QByteArray::fromHex("1B15"), "ERROR"); }, "设置失败！", nullptr},
        {"the table's write stalls",
         [this] {
             // The rule matches 1B 09, which must still arrive; the failure reported is the
             // table's, not the setup mode's.
             FakePrinter::Rule stall;
             stall.match = QByteArray::fromHex("1B09");
             stall.action = FakePrinter::Rule::Stall;
             printer.AddRule(stall);
         },
         "设置失败！", "1B09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a printer with no rules and no records.
        ResetPrinter();
        c.script();
        BoxRecorder boxes;
        PressInEditor(*page, CMyModalDialog::kSetButton);
        ExpectIdle(*page);
        ASSERT_EQ(boxes.Texts(), QStringList({QString::fromUtf8(c.text)}));
        EXPECT_EQ(boxes.boxes[0].request.caption, "提示");
        // For the table's ERROR case no minimum is checked.
        if (c.sent)
            ExpectReceived(printer, QByteArray::fromHex(c.sent));
    }

    // After all three failures a plain Set must succeed, which needs the port to have been left
    // closed each time.
    ResetPrinter();
    BoxRecorder boxes;
    PressInEditor(*page, CMyModalDialog::kSetButton);
    EXPECT_EQ(boxes.Texts(), QStringList({"设置成功"}));
    EXPECT_TRUE(printer.WaitForReceived(2 + 292, 2000));
    // Only the tail is checked: the last 1B 09 and frame.
    EXPECT_TRUE(printer.Received().endsWith(QByteArray::fromHex("1B09") + EmptyFrame()));
    ExpectIdle(*page);
}

TEST_F(CodeTableEditorTimed, OpenedFromTheV38PageItSendsThroughThatPagesPort)
{
    // The page's selected port (COM3, the PC serial side as the page has it) carries the table.
    CDialog_MicroV38 v38;
    v38.Create();
    ASSERT_EQ(v38.ComboCtrl(1000)->itemText(0), "COM3");
    // Value 2 of the compatibility combo enables the code-table button, so the click below opens
    // the editor.
    Choose(v38, CDialog_MicroV38::kCompatibility, 2); // "开启" enables the button
    BoxRecorder boxes;
    WithEditor(v38, [&](CMyModalDialog& editor) {
        Commit(CellOf(editor, 0x30), QStringLiteral("中"));
        editor.ButtonCtrl(CMyModalDialog::kSetButton)->click();
        // The V38 page is back to idle inside the steps, before the editor closes.
        ExpectIdle(v38);
    });
    QByteArray frame = EmptyFrame();
    // Code 0x30 is index 16, so its bytes sit at 2 + 32 = 34.
    frame.replace(2 + 2 * 0x10, 2, kZhong);
    EXPECT_TRUE(printer.WaitForReceived(2 + frame.size(), 2000));
    EXPECT_EQ(Hex(printer.Received()), Hex(QByteArray::fromHex("1B09") + frame));
    EXPECT_EQ(boxes.Texts(), QStringList({"设置成功"}));
}
