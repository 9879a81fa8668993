#pragma once
#include <QJsonArray>
#include <QList>
#include <QString>

// Workbooks for the tests, written at test time by tests/support/make_workbook.py (python3-xlwt).
namespace testsupport {

// One sheet: its name and its rows; a cell is a number, a text or null (left empty).
struct WorkbookSheet {
    QString name;
    QList<QJsonArray> rows;
};

// Writes an .xls workbook; false (with the generator's output in a test failure) when it fails.
bool WriteWorkbook(const QString& path, const QList<WorkbookSheet>& sheets);

// A workbook whose "Sheet1" holds the heading "序列号" and one cell per row below it.
bool WriteSerialWorkbook(const QString& path, const QJsonArray& cells);

// A workbook of `sheets` sheets of the largest size the format allows (65536 rows, 256 columns):
// each holds only its first and its last cell, so the file is small while a reader that sets up
// every cell of a sheet when it opens needs gigabytes.
bool WriteFullSizeWorkbook(const QString& path, int sheets);

// A small Office Open XML package (a zip), to be given a workbook's name.
bool WriteXlsxPackage(const QString& path);

// The file cut to its first `size` bytes.
bool TruncateFile(const QString& path, qint64 size);

// `size` bytes that are the same for a given seed.
bool WriteRandomBytes(const QString& path, qint64 size, unsigned seed);

} // namespace testsupport
