#include "automation/WorkbookSerialNumbers.h"

#include "automation/CIniFile.h"
#include "platform/UiLanguage.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <limits>

namespace automation {
namespace {

QString Text(const char* zh, const char* en)
{
    return QString::fromUtf8(platform::IsChineseUi() ? zh : en);
}

// A count as the counter file holds it: decimal digits only (empty: none used).
bool ParseCount(const QString& text, unsigned& count)
{
    if (text.isEmpty()) {
        count = 0;
        return true;
    }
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

QString ErrorText(int error)
{
    return qt_error_string(error);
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
        return Text("无法打开工作簿 %1：它不是可读取的 Excel 97-2003 (.xls) 文件（错误 %2）。",
                    "The workbook %1 cannot be opened: it is not a readable Excel 97-2003 (.xls) file "
                    "(error %2).")
            .arg(file)
            .arg(error);
    }
}

} // namespace

WorkbookSerialNumbers::WorkbookSerialNumbers(std::function<void(const QString&)> setText)
    : m_setText(std::move(setText))
{
}

QString WorkbookSerialNumbers::CountKey(const QString& fileName)
{
    QString key;
    for (const char byte : fileName.toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' || b == '-' || b == '_')
            key += QChar(b);
        else
            key += QStringLiteral("%%1").arg(b, 2, 16, QChar('0')).toUpper();
    }
    return key;
}

bool WorkbookSerialNumbers::Prepare(const QString& path, QString& message)
{
    m_opened.Close();
    const QString name = QFileInfo(path).fileName();
    CIniFile ini(QString::fromLatin1(kCounterFile));
    int readError = 0;
    const QString remembered = ini.GetValue(kKeyName, QString::fromLatin1(CIniFile::kSectionDatabase), &readError);
    if (readError == EFBIG || readError == CIniFile::kUnreadableText) {
        message = readError == EFBIG
                      ? Text("计数文件 C:/Temp/current_number.ini 大于 1 MiB，不是计数文件，自动化未开始。",
                             "The counter file C:/Temp/current_number.ini is larger than 1 MiB, which no counter "
                             "file is; the automation was not started.")
                      : Text("计数文件 C:/Temp/current_number.ini 的文本无法读取，自动化未开始。",
                             "The text of the counter file C:/Temp/current_number.ini cannot be read; the "
                             "automation was not started.");
        return false;
    }
    // The workbook chosen last may keep its count only under KEY_VALUE (a file from before the
    // per-workbook counts, or one another program kept): that count is its own, whichever
    // workbook is chosen now, and a count is never taken back.
    const QString rememberedValue = ini.GetValue(kKeyValue);
    unsigned last = 0, kept = 0;
    const bool lastReadable = ParseCount(rememberedValue, last);
    QString carried;
    if (!remembered.isEmpty() && !rememberedValue.isEmpty()) {
        const QString own = ini.GetValue(CountKey(remembered), kSectionWorkbooks);
        if (own.isEmpty() || (lastReadable && ParseCount(own, kept) && last > kept))
            carried = rememberedValue;
    }
    QString stored;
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
    if (!m_opened.Open(path)) {
        message = WorkbookRefused(path, m_opened.LastError());
        return false;
    }
    // Only a workbook that opened changes the counter file; the carried count goes first.
    int error = carried.isEmpty() ? 0 : ini.SetValue(CountKey(remembered), carried, kSectionWorkbooks);
    m_name = name;
    if (!error)
        error = ini.SetValue(kKeyName, name);
    if (!error)
        error = WriteCount(used);
    if (error) {
        m_opened.Close();
        message = Text("无法写入计数文件 C:/Temp/current_number.ini（%1），自动化未开始。",
                       "The counter file C:/Temp/current_number.ini cannot be written (%1); the automation was "
                       "not started.")
                      .arg(ErrorText(error));
        return false;
    }
    m_used = used;
    return true;
}

int WorkbookSerialNumbers::WriteCount(unsigned used)
{
    CIniFile ini(QString::fromLatin1(kCounterFile));
    const QString count = QString::number(used);
    int error = ini.SetValue(kKeyValue, count);
    if (!error)
        error = ini.SetValue(CountKey(m_name), count, kSectionWorkbooks);
    return error;
}

bool WorkbookSerialNumbers::Open(QString& line)
{
    m_book = std::move(m_opened);
    if (m_column.Open(m_book, QString::fromUtf8("Sheet1"), QString::fromUtf8("序列号")) !=
        platform::WorkbookColumn::OpenResult::Ok) {
        line = QString::fromUtf8("======序列号表格式不正确！======");
        return false;
    }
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
    const std::optional<QString> cell = m_column.Read();
    if (!cell) {
        line = QString::fromUtf8("=====读取序列号失败！======");
        return false;
    }
    serial = *cell;
    if (m_setText)
        m_setText(serial);
    return true;
}

bool WorkbookSerialNumbers::Consume(QString& line)
{
    m_column.MoveNext();
    ++m_used;
    if (const int error = WriteCount(m_used)) {
        line = Text("======序列号计数写入失败（%1）：已用%2行！======",
                    "======The serial-number count could not be written (%1): %2 rows used!======")
                   .arg(ErrorText(error))
                   .arg(m_used);
        return false;
    }
    return true;
}

void WorkbookSerialNumbers::Close()
{
    m_column.Close();
    m_book.Close();
}

} // namespace automation
