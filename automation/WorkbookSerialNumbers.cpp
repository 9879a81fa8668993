/*
 * Hands out serial numbers from one workbook column and keeps a per-workbook count of used rows in
 * the counter file. On the GUI thread, Prepare checks and locks the counter file, works out the
 * count and opens the workbook. On the run's thread, Open takes that workbook over and skips the
 * used rows. Each number then goes through ReadCurrent, Reserve before it is sent, and Consume or
 * GiveBack. Every count change is written to the file before m_used follows it, and Close lets go
 * of the lock last.
 */
#include "automation/WorkbookSerialNumbers.h"

#include "automation/CIniFile.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <limits>

namespace automation {
namespace {

// Picks the language on each call, so a message follows the UI language at the moment it is built.
QString Text(const char* zh, const char* en)
{
    return QString::fromUtf8(platform::IsChineseUi() ? zh : en);
}

// A count as the counter file holds it: decimal digits only (empty: none used).
bool ParseCount(const QString& text, unsigned& count)
{
    // An empty value means the workbook has no count yet, so it starts at row 0 rather than being
    // refused.
    if (text.isEmpty()) {
        count = 0;
        return true;
    }
    // The value grows in a wider type and is checked after every digit, so it is refused before it
    // can wrap: "42" gives 42, while a value one past the largest unsigned gives false. A sign,
    // space or any other non-digit also gives false.
    unsigned long long value = 0;
    for (const QChar c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c.unicode() - '0');
        if (value > std::numeric_limits<unsigned>::max())
            return false;
    }
    count = static_cast<unsigned>(value);
    return true;
}

// An error of the counter file, for a list line.
QString ErrorText(int error)
{
    switch (error) {
    case CIniFile::kNotRegularFile:
        return Text("不是普通文件", "not a regular file");
    case CIniFile::kDanglingLink:
        return Text("链接的目标不存在", "a link whose target is missing");
    case CIniFile::kNotReplaceable:
        return Text("另一用户的文件，所在文件夹只允许文件的所有者或文件夹的所有者替换它",
                    "another user's file in a folder where only its owner or the folder's owner may replace it");
    case CIniFile::kHardLinked:
        return platform::LoadStringId(sid::CounterFileHardLinkedReason);
    case CIniFile::kGroupNotKept:
        return Text("文件所属的组本程序不是其成员，无法保留", "a file of a group this program is not a member of, "
                                                              "which it cannot keep");
    default:
        // Any other code is treated as a system error number and given its system text.
        return qt_error_string(error);
    }
}

// Why Start was refused by the counter file, for a box.
QString CounterFileRefused(int error)
{
    switch (error) {
    case CIniFile::kInUse:
        return Text("计数文件 C:/Temp/current_number.ini 正由另一个自动化运行使用，自动化未开始。",
                    "The counter file C:/Temp/current_number.ini is in use by another automation run; the "
                    "automation was not started.");
    case CIniFile::kNotRegularFile:
        return Text("计数文件 C:/Temp/current_number.ini 不是普通文件（是文件夹、FIFO、设备或套接字），自动化未开始。",
                    "The counter file C:/Temp/current_number.ini is not a regular file (it is a folder, FIFO, "
                    "device or socket); the automation was not started.");
    case CIniFile::kDanglingLink:
        return Text("计数文件 C:/Temp/current_number.ini 是一个链接，其目标不存在，自动化未开始。",
                    "The counter file C:/Temp/current_number.ini is a link whose target is missing; the "
                    "automation was not started.");
    // EFBIG is a plain errno value here; the message reads it as the counter file being over 1
    // MiB.
    case EFBIG:
        return Text("计数文件 C:/Temp/current_number.ini 大于 1 MiB，不是计数文件，自动化未开始。",
                    "The counter file C:/Temp/current_number.ini is larger than 1 MiB, which no counter file is; "
                    "the automation was not started.");
    case CIniFile::kNotWritable:
        return platform::LoadStringId(sid::CounterFileNotWritable);
    case CIniFile::kNotReplaceable:
        return Text("计数文件 C:/Temp/current_number.ini 属于另一用户，其所在文件夹设有粘滞位，只允许文件的所有者或文件夹的"
                    "所有者替换它，本程序无法替换，自动化未开始。",
                    "The counter file C:/Temp/current_number.ini is another user's file in a folder with the sticky "
                    "bit, where only its owner or the folder's owner may replace it, so this program cannot replace "
                    "it; the automation was not started.");
    case CIniFile::kHardLinked:
        return platform::LoadStringId(sid::CounterFileHardLinked);
    case CIniFile::kGroupNotKept:
        return Text("计数文件 C:/Temp/current_number.ini 属于本程序不是其成员的组，改写时无法保留该组，自动化未开始。",
                    "The counter file C:/Temp/current_number.ini belongs to a group this program is not a member "
                    "of, which a rewrite could not keep; the automation was not started.");
    case CIniFile::kUnreadableText:
        return Text("计数文件 C:/Temp/current_number.ini 的文本无法读取，自动化未开始。",
                    "The text of the counter file C:/Temp/current_number.ini cannot be read; the automation was "
                    "not started.");
    default:
        // The default wraps the list-line text of ErrorText in the sentence, so system errors also
        // end up in a box.
        return Text("无法写入计数文件 C:/Temp/current_number.ini（%1），自动化未开始。",
                    "The counter file C:/Temp/current_number.ini cannot be written (%1); the automation was not "
                    "started.")
            .arg(ErrorText(error));
    }
}

// Why the workbook at `path` was refused, for a box.
QString WorkbookRefused(const QString& path, int error)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (error) {
    case platform::Workbook::kErrorNotAFile:
        return Text("工作簿 %1 不是普通文件，自动化未开始。",
                    "The workbook %1 is not a regular file; the automation was not started.")
            .arg(file);
    case platform::Workbook::kErrorMemoryLimit:
        return Text("读取工作簿 %1 需要超过 %2 MiB 内存，自动化未开始。",
                    "Reading the workbook %1 needs more than %2 MiB of memory; the automation was not started.")
            .arg(file)
            .arg(platform::Workbook::kMemoryLimitMiB);
    case platform::Workbook::kErrorTimeLimit:
        return Text("读取工作簿 %1 超过 %2 秒，自动化未开始。",
                    "Reading the workbook %1 took longer than %2 s; the automation was not started.")
            .arg(file)
            .arg(platform::Workbook::kTimeLimitMs / 1000);
    case platform::Workbook::kErrorNoReader:
        return Text("无法启动工作簿读取程序 kestrix-xls-reader，自动化未开始。",
                    "The workbook reader kestrix-xls-reader cannot be started; the automation was not started.");
    default:
        // The reader's own code is shown as a number, since no text is known for it.
        return Text("无法打开工作簿 %1：它不是可读取的 Excel 97-2003 (.xls) 文件（错误 %2）。",
                    "The workbook %1 cannot be opened: it is not a readable Excel 97-2003 (.xls) file "
                    "(error %2).")
            .arg(file)
            .arg(error);
    }
}

} // namespace

// `setText` may be empty; ReadCurrent checks it before calling it.
WorkbookSerialNumbers::WorkbookSerialNumbers(std::function<void(const QString&)> setText)
    : m_setText(std::move(setText))
{
}

QString WorkbookSerialNumbers::CountKey(const QString& fileName)
{
    QString key;
    // Works byte by byte on the UTF-8 form, so a non-ASCII character becomes several %XX groups,
    // one for each of its bytes.
    for (const char byte : fileName.toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        // Capitals are escaped too, so "Book1.xls" gives "%42ook1.xls" and cannot collide with
        // "book1.xls" when keys are compared without case.
        if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' || b == '-' || b == '_')
            key += QChar(b);
        else
            key += QStringLiteral("%%1").arg(b, 2, 16, QChar('0')).toUpper();
    }
    return key;
}

bool WorkbookSerialNumbers::Prepare(const QString& path, QString& message)
{
    // Drops a workbook left open by an earlier Prepare whose run never started.
    m_opened.Close();
    CIniFile ini(QString::fromLatin1(kCounterFile));
    // A file that the first rewrite would refuse is refused before anything beside it changes: no
    // lock file made, no leftover removed.
    if (const int error = ini.CheckRewritable()) {
        message = CounterFileRefused(error);
        return false;
    }
    // Held from here until the run ends; a refused Start lets go at once.
    if (const int error = ini.TakeLock(m_lock)) {
        message = CounterFileRefused(error);
        return false;
    }
    // What a rewrite cut short by a kill left is removed while no other run can be rewriting.
    ini.RemoveLeftovers();
    if (!PrepareHeld(ini, path, message)) {
        // On failure the workbook and the lock are both released, so a refused Start holds
        // nothing.
        m_opened.Close();
        m_lock.Release();
        return false;
    }
    return true;
}

bool WorkbookSerialNumbers::PrepareHeld(CIniFile& ini, const QString& path, QString& message)
{
    const QString name = QFileInfo(path).fileName();
    int readError = 0;
    const QString remembered = ini.GetValue(kKeyName, QString::fromLatin1(CIniFile::kSectionDatabase), &readError);
    // Only errors that make the file itself unusable stop here; other read errors fall through
    // with an empty name.
    if (readError == EFBIG || readError == CIniFile::kUnreadableText || readError == CIniFile::kNotRegularFile ||
        readError == CIniFile::kDanglingLink) {
        message = CounterFileRefused(readError);
        return false;
    }
    // The workbook chosen last may keep its count only under KEY_VALUE (a file from before the
    // per-workbook counts, or one another program kept): that count is its own, whichever
    // workbook is chosen now, and a count is never taken back.
    const QString rememberedValue = ini.GetValue(kKeyValue);
    // `last` and `kept` are meant to compare the remembered workbook's KEY_VALUE with its own
    // per-workbook count.
    unsigned last = 0, kept = 0;
    const bool lastReadable = ParseCount(rememberedValue, last);
    QString carried;
    if (!remembered.isEmpty() && !rememberedValue.isEmpty()) {
        const QString own = ini.GetValue(CountKey(remembered), kSectionWorkbooks);
        // Worked case: KEY_NAME a.xls, KEY_VALUE 7 and a.xls's own count 5 gives carried "7". An
        // own count of 9 carries nothing, because 7 < 9 would take a count back. A KEY_VALUE that
        // is not a number is never carried over an existing own count.
        if (own.isEmpty() || (lastReadable && ParseCount(own, kept) && last > kept))
            carried = rememberedValue;
    }
    QString stored;
    // Choosing the remembered workbook again uses KEY_VALUE when it was carried, or when it is
    // unreadable, so that it gets refused rather than quietly replaced by the own key.
    if (remembered == name && (!lastReadable || !carried.isEmpty()))
        stored = rememberedValue; // refused below when it is no count
    else
        stored = ini.GetValue(CountKey(name), kSectionWorkbooks);
    unsigned used = 0;
    if (!ParseCount(stored, used)) {
        message = Text("计数文件 C:/Temp/current_number.ini 中工作簿 %1 的已用行数“%2”不是十进制数，自动化未开始。",
                       "The counter file C:/Temp/current_number.ini gives \"%2\" as the rows used of the workbook "
                       "%1, which is not a decimal number; the automation was not started.")
                      .arg(name, stored);
        return false;
    }
    // The workbook is opened only after the count parsed, so a bad count never leaves a workbook
    // open.
    if (!m_opened.Open(path)) {
        message = WorkbookRefused(path, m_opened.LastError());
        return false;
    }
    // Only a workbook that opened changes the counter file: the carried count, the name and the
    // count, in one rewrite.
    std::vector<CIniFile::Entry> entries;
    if (!carried.isEmpty())
        entries.push_back({CountKey(remembered), carried, QString::fromLatin1(kSectionWorkbooks)});
    const QString count = QString::number(used);
    // KEY_NAME and KEY_VALUE go without a section, just as they were read.
    entries.push_back({kKeyName, name});
    entries.push_back({kKeyValue, count});
    entries.push_back({CountKey(name), count, QString::fromLatin1(kSectionWorkbooks)});
    if (const int error = ini.SetValues(entries)) {
        message = CounterFileRefused(error);
        return false;
    }
    // Members change only after the rewrite succeeded, so a failed Prepare leaves the earlier name
    // and count untouched.
    m_name = name;
    m_used = used;
    return true;
}

int WorkbookSerialNumbers::WriteCount(unsigned used)
{
    // Opens the file afresh for each write; the lock from Prepare is what keeps other runs out
    // meanwhile.
    CIniFile ini(QString::fromLatin1(kCounterFile));
    const QString count = QString::number(used);
    return ini.SetValues({{kKeyValue, count}, {CountKey(m_name), count, QString::fromLatin1(kSectionWorkbooks)}});
}

bool WorkbookSerialNumbers::Open(QString& line)
{
    // From here on m_opened is empty and the run owns the workbook, so the GUI thread's Close of
    // m_opened does not touch it.
    m_book = std::move(m_opened);
    if (m_column.Open(m_book, QString::fromUtf8("Sheet1"), QString::fromUtf8("序列号")) !=
        platform::WorkbookColumn::OpenResult::Ok) {
        line = QString::fromUtf8("======序列号表格式不正确！======");
        return false;
    }
    // Skips the used rows. With m_used 3, the next Read gives the fourth row. A count past the
    // column's end stops at the end, and HasNext then reports false.
    for (unsigned skipped = 0; skipped < m_used && !m_column.AtEnd(); ++skipped)
        m_column.MoveNext();
    return true;
}

bool WorkbookSerialNumbers::HasNext()
{
    return !m_column.AtEnd();
}

bool WorkbookSerialNumbers::ReadCurrent(QString& serial, QString& line)
{
    // Reads without moving, so the same row can be read again after a GiveBack.
    const std::optional<QString> cell = m_column.Read();
    if (!cell) {
        line = QString::fromUtf8("=====读取序列号失败！======");
        return false;
    }
    serial = *cell;
    // Kept so a failed GiveBack can name the number in its line.
    m_serial = serial;
    if (m_setText)
        m_setText(serial);
    return true;
}

bool WorkbookSerialNumbers::Reserve(QString& line)
{
    // The file is written before m_used changes. If the write fails, nothing counts the number as
    // used, and the caller gets false without sending it.
    if (const int error = WriteCount(m_used + 1)) {
        line = Text("======序列号计数写入 C:/Temp/current_number.ini 失败（%1）：已用%2行！======",
                    "======The serial-number count could not be written to C:/Temp/current_number.ini (%1): %2 rows "
                    "used!======")
                   .arg(ErrorText(error))
                   .arg(m_used);
        return false;
    }
    ++m_used;
    return true;
}

void WorkbookSerialNumbers::Consume()
{
    // Called once the number has gone out; the count was already raised by Reserve.
    m_column.MoveNext();
}

bool WorkbookSerialNumbers::GiveBack(QString& line)
{
    if (const int error = WriteCount(m_used - 1)) {
        // The file still counts the number as used: so it stays.
        line = Text("======序列号 %1 的计数无法退回（%2）：该序列号不再使用！======",
                    "======The serial number %1 could not be given back (%2): it stays used!======")
                   .arg(m_serial, ErrorText(error));
        // Moves past the row so it is not read and handed out again while the file still counts it
        // as used.
        m_column.MoveNext();
        return false;
    }
    // The column stays on this row, so the next ReadCurrent returns the same number.
    --m_used;
    return true;
}

void WorkbookSerialNumbers::Close()
{
    m_column.Close();
    m_book.Close();
    m_opened.Close(); // a run that never started never took it over
    // Released last, after both workbooks are closed, so no other run takes the counter file while
    // this one still holds a workbook.
    m_lock.Release();
}

} // namespace automation
