#pragma once
#include "automation/CIniFile.h"
#include "core/IAutomationPage.h"
#include "platform/Workbook.h"
#include "platform/WorkbookColumn.h"

#include <QString>

#include <functional>

namespace automation {

// Serial numbers from the column "序列号" of the sheet "Sheet1" of an .xls workbook, one row per
// printer that accepts its settings. The counter file keeps, for every workbook file name, how many
// of its rows are used, so that a later run with a workbook of that name goes on with its next row
// (whatever folder it is in); it also names the workbook chosen last and its count.
//
// Prepare runs on the GUI thread when Start is pressed and opens the workbook; the run's thread
// then takes the workbook over (Open) and closes it (Close). The two never use it at once: Start is
// locked while a run lasts. From Prepare to Close the counter file is held (CIniFile::Lock), so
// that no other program's run hands out numbers from it meanwhile.
//
// A number is counted as used before its batch is sent (Reserve) and given back only when no
// printer can have it (GiveBack): after a fault a number may be skipped, never handed out twice.
class WorkbookSerialNumbers : public IAutomationPage::SerialNumbers {
public:
    static constexpr const char* kCounterFile = "C:/Temp/current_number.ini";
    static constexpr const char* kKeyName = "KEY_NAME";
    static constexpr const char* kKeyValue = "KEY_VALUE";
    static constexpr const char* kSectionWorkbooks = "SECTION_WORKBOOKS";

    // `setText` makes a number the page's serial-number text (called from the run's thread).
    explicit WorkbookSerialNumbers(std::function<void(const QString&)> setText);

    // The workbook at `path` (a local path) for the next run: the counter file held, its count read
    // from it and written back as the current one, the workbook opened. False when the counter file
    // is held by another run, the count cannot be read or kept, or the workbook cannot be opened;
    // `message` then says why, for a box.
    bool Prepare(const QString& path, QString& message);

    bool Open(QString& line) override;
    bool HasNext() override;
    bool ReadCurrent(QString& serial, QString& line) override;
    bool Reserve(QString& line) override;
    void Consume() override;
    bool GiveBack(QString& line) override;
    void Close() override;

    // Rows of the current workbook used so far.
    unsigned UsedRows() const { return m_used; }

    // The key under which a workbook file name keeps its count: every byte of its UTF-8 form other
    // than a small letter, a digit, '.', '-' and '_' as %XX, so that names differing only in case
    // stay apart although keys match without regard to case, and any name fits on a key's line.
    static QString CountKey(const QString& fileName);

private:
    // Prepare with the counter file held.
    bool PrepareHeld(CIniFile& ini, const QString& path, QString& message);
    // Writes the count of the current workbook, both its keys in one rewrite; 0 or the error code.
    int WriteCount(unsigned used);

    std::function<void(const QString&)> m_setText;
    QString m_name;           // the workbook's file name
    unsigned m_used = 0;      // its rows used
    QString m_serial;         // the current row's number, as read
    platform::Workbook m_opened; // opened by Prepare, taken over by Open
    platform::Workbook m_book;   // the run's
    platform::WorkbookColumn m_column;
    CIniFile::Lock m_lock;       // the counter file's, from Prepare to Close
};

} // namespace automation
