#include "pages/micro/CMyModalDialog.h"

#include "comm/CommonUtils.h"
#include "core/CKestrixApp.h"
#include "pages/frame/CModelPage.h"
#include "pages/micro/CodeTableFrame.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/OutsideFile.h"
#include "platform/OutsideFileWrite.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <string_view>

namespace {

// A cell takes one character.
constexpr int kCellChars = 1;

// The editor's texts: Chinese, English.
struct Texts {
    const char* zh;
    const char* en;
};
constexpr Texts kTitle{"针打兼容设置", "Compatible Set"};
constexpr Texts kSet{"设置", "Set"};
constexpr Texts kCancel{"取消", "Cancel"};
constexpr Texts kSave{"保存为文件", "Save File"};
constexpr Texts kLoad{"载入文件", "Load File"};

QString Text(const Texts& t)
{
    return QString::fromUtf8(platform::IsChineseUi() ? t.zh : t.en);
}

void Name(QWidget* control, int id, const QString& name)
{
    control->setObjectName(QString::number(id));
    control->setAccessibleName(name);
    control->setAccessibleDescription(QString::number(id));
}

// A message of the string table with its "%s" places filled in order.
QString FillPlaces(int stringId, const QStringList& values)
{
    QString text = platform::LoadStringId(stringId);
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

// The wait cursor while it lives.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The keys whose presses the editor swallows: the punctuation keys of the main keyboard
// (; = , - . / ` [ \ ] ' and their shifted characters).
bool IsPunctuationKey(const QKeyEvent& key)
{
    if (key.modifiers() & Qt::KeypadModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Semicolon: case Qt::Key_Colon:
    case Qt::Key_Equal: case Qt::Key_Plus:
    case Qt::Key_Comma: case Qt::Key_Less:
    case Qt::Key_Minus: case Qt::Key_Underscore:
    case Qt::Key_Period: case Qt::Key_Greater:
    case Qt::Key_Slash: case Qt::Key_Question:
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde:
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft:
    case Qt::Key_Backslash: case Qt::Key_Bar:
    case Qt::Key_BracketRight: case Qt::Key_BraceRight:
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl:
        return true;
    default:
        return false;
    }
}

// A typed character below 129 other than "." and backspace: a cell takes only full-width
// characters, which come from an input method (not as key presses) or a paste. Shortcuts (Ctrl held:
// paste, copy, undo, ...) type nothing and pass, and so does Delete, which edits without typing.
bool IsTypedSingleByte(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.size() != 1 || (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) ||
        key.key() == Qt::Key_Delete)
        return false;
    const char16_t c = text.at(0).unicode();
    return c < 129 && c != u'.' && c != u'\b';
}

// The code-table button of every page opens this editor.
const bool kCodeTableOpenerSet = (CModelPage::SetCodeTableOpener(&CMyModalDialog::Open), true);

} // namespace

void CMyModalDialog::Open(CModelPage& owner)
{
    // The editor returns nothing to the page.
    CMyModalDialog editor(owner);
    platform::ExecDialog(editor);
}

CMyModalDialog::CMyModalDialog(CModelPage& owner)
    : QDialog(nullptr)
    , m_owner(owner)
{
    OnInitDialog();
}

void CMyModalDialog::OnInitDialog()
{
    setObjectName(QString::number(IDD));
    setWindowTitle(Text(kTitle));

    // The grid: the column digits over the cells, the row labels 0x20-0xA0 beside them.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    for (int column = 0; column < CodeTableFile::kColumns; ++column) {
        auto* digit = new QLabel(QString(QLatin1Char(CodeTableFile::ColumnDigit(column))), this);
        digit->setAlignment(Qt::AlignCenter);
        grid->addWidget(digit, 0, column + 1);
    }
    const int cellWidth = fontMetrics().horizontalAdvance(QChar(0x56FD)) * 2 + 8; // one "国" with room around it
    for (int row = 0; row < CodeTableFile::kRows; ++row) {
        const QString label = QString::fromStdString(CodeTableFile::RowLabel(row)) + QLatin1Char('0');
        grid->addWidget(new QLabel(label, this), row + 1, 0);
        for (int column = 0; column < CodeTableFile::kColumns; ++column) {
            const int index = row * CodeTableFile::kColumns + column;
            auto* cell = new QLineEdit(this);
            Name(cell, kFirstCell + index,
                 QStringLiteral("0x") + QString::number(CodeTableFile::kFirstCode + index, 16).toUpper());
            cell->setMaxLength(kCellChars);
            cell->setAlignment(Qt::AlignCenter);
            cell->setFixedWidth(cellWidth);
            grid->addWidget(cell, row + 1, column + 1);
            m_cells[static_cast<size_t>(index)] = cell;
        }
    }

    auto* buttons = new QHBoxLayout;
    const std::pair<int, Texts> captions[] = {
        {kSetButton, kSet}, {kCancelButton, kCancel}, {kSaveButton, kSave}, {kLoadButton, kLoad}};
    buttons->addStretch();
    for (const auto& [id, caption] : captions) {
        auto* button = new QPushButton(Text(caption), this);
        Name(button, id, button->text());
        // Enter never presses a button of the editor.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(ButtonCtrl(kSetButton), &QAbstractButton::clicked, this, [this] { OnSet(); });
    connect(ButtonCtrl(kCancelButton), &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ButtonCtrl(kSaveButton), &QAbstractButton::clicked, this, [this] { OnSaveFile(); });
    connect(ButtonCtrl(kLoadButton), &QAbstractButton::clicked, this, [this] { OnLoadFile(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every key press of the application passes the filter first, whichever of the editor's
    // widgets it goes to.
    qApp->installEventFilter(this);
}

QLineEdit* CMyModalDialog::Cell(int id) const
{
    return id >= kFirstCell && id <= kLastCell ? m_cells[static_cast<size_t>(id - kFirstCell)] : nullptr;
}

QAbstractButton* CMyModalDialog::ButtonCtrl(int id) const
{
    if (id != kSetButton && id != kCancelButton && id != kSaveButton && id != kLoadButton)
        return nullptr;
    return findChild<QAbstractButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

bool CMyModalDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape)
        return true;
    return IsPunctuationKey(key) || IsTypedSingleByte(key);
}

int CMyModalDialog::ShowMessage(const QString& text)
{
    // The program's message-box kit, as the pages show their results.
    return platform::XMessageBox(this, text, platform::LoadStringId(sid::Prompt), platform::MB_OK,
                                 &theApp.m_msgBoxParams);
}

void CMyModalDialog::OnCtlColor()
{
    for (QLineEdit* cell : m_redCells)
        cell->setPalette(QPalette());
    for (QLineEdit* cell : m_markedCells) {
        QPalette palette = cell->palette();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(role, QColor(0xFF, 0x00, 0x00));
        cell->setPalette(palette);
    }
    m_redCells = m_markedCells;
    update();
}

bool CMyModalDialog::ReadCells(CodeTableFile::Cells& cells)
{
    m_markedCells.clear();
    OnCtlColor();
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const QString text = m_cells[i]->text();
        if (text.isEmpty()) {
            cells[i] = CodeTableFile::kEmptyCell;
            continue;
        }
        // One character whose code-page-936 form is two bytes; a single-byte character, two of
        // them, or one without such a form is refused.
        const std::optional<QByteArray> bytes = platform::ToGbk(text);
        if (text.size() != 1 || !bytes || bytes->size() != 2) {
            m_markedCells.push_back(m_cells[i]);
            OnCtlColor();
            ShowMessage(platform::LoadStringId(sid::CodeTableCellNotFullWidth));
            return false;
        }
        cells[i] = {static_cast<uint8_t>(bytes->at(0)), static_cast<uint8_t>(bytes->at(1))};
    }
    return true;
}

void CMyModalDialog::OnSet()
{
    CodeTableFile::Cells cells;
    if (!ReadCells(cells))
        return;
    // The owner page has reported a port that does not open.
    if (!m_owner.OpenSelectedPort())
        return;
    CommonUtils& port = m_owner.m_port;

    // The printer enters setting mode on 1B 09 alone; the table follows once it has answered (or
    // kept silent).
    static const unsigned char kEnterSetup[] = {0x1B, 0x09};
    if (!port.SendData(kEnterSetup, sizeof kEnterSetup, REPLY_DEFAULT, sid::ExitSetupFailed, &m_strReply, 0, 100, 0)) {
        port.ClosePort();
        ShowMessage(platform::LoadStringId(sid::CodeTableEnterSetupFailed));
        return;
    }
    const QByteArray frame = CodeTableFrame::Build(cells);
    const bool sent = port.SendData(frame, REPLY_DEFAULT, sid::ExitSetupFailed, &m_strReply, 0, 10, 100);
    ShowMessage(platform::LoadStringId(sent ? sid::CodeTableSetSuccess : sid::SetFailed));
    port.ClosePort();
}

void CMyModalDialog::OnSaveFile()
{
    // A table that the loader would refuse is not written: the operator corrects the red cell.
    CodeTableFile::Cells cells;
    if (!ReadCells(cells))
        return;
    const QString path =
        platform::GetSaveFileName(this, QStringLiteral("Save To File"), QStringLiteral("Code Table File"),
                                  CModelPage::FileDialogFilter(QStringLiteral("Text File(*.txt)|*.txt||")),
                                  QStringLiteral("txt"));
    if (path.isEmpty())
        return;

    const std::string text = CodeTableFile::Format(cells);
    // Whatever stands at the chosen name (a FIFO, a device) is never opened: a new file replaces
    // a regular one, anything else is refused.
    QString refusal;
    const bool saved =
        platform::ReplaceOutsideFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), &refusal);
    // The operator must not believe a table saved that is not.
    if (!refusal.isEmpty())
        ShowMessage(refusal);
    else if (!saved)
        ShowMessage(platform::LoadStringId(sid::CodeTableSaveFailed).arg(QDir::toNativeSeparators(path)));
}

bool CMyModalDialog::ApplyRow(int row, const CodeTableFile::Row& cells, int& badColumn)
{
    std::array<QString, CodeTableFile::kColumns> texts;
    for (int column = 0; column < CodeTableFile::kColumns; ++column) {
        const CodeTableFile::Cell& cell = cells[static_cast<size_t>(column)];
        if (cell == CodeTableFile::kEmptyCell)
            continue;
        // The pair must be one character of code page 936 that comes back as the same two bytes.
        const QByteArray bytes(reinterpret_cast<const char*>(cell.data()), 2);
        const QString text = platform::FromGbk(bytes);
        if (text.size() != 1 || platform::ToGbk(text) != bytes) {
            badColumn = column;
            return false;
        }
        texts[static_cast<size_t>(column)] = text;
    }
    for (int column = 0; column < CodeTableFile::kColumns; ++column)
        m_cells[static_cast<size_t>(row * CodeTableFile::kColumns + column)]->setText(texts[static_cast<size_t>(column)]);
    return true;
}

void CMyModalDialog::OnLoadFile()
{
    const WaitCursor wait;
    const QString path = platform::GetOpenFileName(this, QString(), QStringLiteral(".txt"),
                                                   CModelPage::FileDialogFilter(QStringLiteral("文本文件(*.TXT)|*.TXT||")));
    if (path.isEmpty())
        return;
    // A file that cannot be opened changes nothing; one refused before it is read says why.
    QString why;
    const std::optional<QByteArray> read = platform::ReadOutsideFile(path, platform::OutsideFile::CodeTable, &why);
    if (!read) {
        if (!why.isEmpty())
            ShowMessage(why);
        return;
    }
    const QByteArray& bytes = *read;

    const CodeTableFile::Loaded loaded =
        CodeTableFile::Parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // Rows before a refused one keep their new texts; the refused row and those after it keep theirs.
    const auto label = [](int row) { return QString::fromStdString(CodeTableFile::RowLabel(row)); };
    const auto notFullWidth = [&](int row, int column) {
        ShowMessage(FillPlaces(sid::CodeTableFileNotFullWidth,
                               {label(row), QString(QLatin1Char(CodeTableFile::ColumnDigit(column)))}));
    };
    for (size_t row = 0; row < loaded.rows.size(); ++row) {
        int badColumn = 0;
        if (!ApplyRow(static_cast<int>(row), loaded.rows[row], badColumn)) {
            notFullWidth(static_cast<int>(row), badColumn);
            return;
        }
    }
    switch (loaded.refusal) {
    case CodeTableFile::Refusal::None:
        break;
    case CodeTableFile::Refusal::RowLength:
        ShowMessage(FillPlaces(sid::CodeTableRowLength, {label(loaded.row)}));
        break;
    case CodeTableFile::Refusal::NotDoubleByte:
        notFullWidth(loaded.row, loaded.column);
        break;
    }
}
