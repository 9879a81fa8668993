/*
 * Builds workbook and other file fixtures: the Write*Workbook helpers and WriteXlsxPackage each
 * turn their sheets into one JSON request, which RunGenerator pipes to an external Python script
 * that writes the file. TruncateFile and WriteRandomBytes change or fill files directly. A
 * generator failure becomes both a test failure and a false return.
 */
#include "tests/support/TestWorkbook.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <random>

namespace testsupport {
namespace {

bool RunGenerator(const QJsonObject& request)
{
    QProcess generator;
    // Merged channels put the generator's error output into readAll, so the failure message shows
    // it.
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(QStringLiteral(KX_WORKBOOK_PYTHON), {QStringLiteral(KX_WORKBOOK_SCRIPT)});
    if (!generator.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << KX_WORKBOOK_PYTHON;
        return false;
    }
    generator.write(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // Closing stdin gives the script end of input; a generator that reads to the end would
    // otherwise never finish under the unbounded wait below.
    generator.closeWriteChannel();
    // The generator's own pace is outside the program's clocks: wait for it without a deadline.
    generator.waitForFinished(-1);
    if (generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0) {
        ADD_FAILURE() << "workbook generator failed: " << generator.readAll().toStdString();
        return false;
    }
    return true;
}

} // namespace

bool WriteWorkbook(const QString& path, const QList<WorkbookSheet>& sheets)
{
    QJsonArray list;
    for (const WorkbookSheet& sheet : sheets) {
        QJsonArray rows;
        for (const QJsonArray& row : sheet.rows)
            rows.append(row);
        list.append(QJsonObject{{"name", sheet.name}, {"rows", rows}});
    }
    return RunGenerator(QJsonObject{{"path", path}, {"kind", "xls"}, {"sheets", list}});
}

bool WriteSerialWorkbook(const QString& path, const QJsonArray& cells)
{
    // The first row is the header cell, followed by one single-cell row per value, in order.
    WorkbookSheet sheet{QStringLiteral("Sheet1"), {QJsonArray{QString::fromUtf8("序列号")}}};
    for (const QJsonValue& cell : cells)
        sheet.rows.append(QJsonArray{cell});
    return WriteWorkbook(path, {sheet});
}

bool WriteFullSizeWorkbook(const QString& path, int sheets)
{
    QJsonArray list;
    for (int i = 1; i <= sheets; ++i) {
        // Sheets are named Sheet1 up to Sheet<sheets>, each with the same header row and the same
        // cells entry.
        list.append(QJsonObject{{"name", QStringLiteral("Sheet%1").arg(i)},
                                {"rows", QJsonArray{QJsonArray{QString::fromUtf8("序列号")}}},
                                {"cells", QJsonArray{QJsonArray{65535, 255, 1}}}});
    }
    return RunGenerator(QJsonObject{{"path", path}, {"kind", "xls"}, {"sheets", list}});
}

bool WriteXlsxPackage(const QString& path)
{
    return RunGenerator(QJsonObject{{"path", path}, {"kind", "xlsx"}});
}

bool TruncateFile(const QString& path, qint64 size)
{
    return QFile::resize(path, size);
}

bool WriteRandomBytes(const QString& path, qint64 size, unsigned seed)
{
    std::mt19937 generator(seed);
    // The same seed yields the same bytes on every run, taking the low byte of each generator
    // output.
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(generator() & 0xFF);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == size;
}

} // namespace testsupport
