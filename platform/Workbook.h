#pragma once
#include <QString>

namespace platform {

// An Excel workbook in the older .xls format (BIFF), opened for reading. The whole workbook is read
// when it opens. One owner at a time: the object moves (from the thread that opens it to the thread
// that reads it) and is never used by two threads at once.
class Workbook {
public:
    Workbook() = default;
    ~Workbook();
    Workbook(Workbook&& other) noexcept;
    Workbook& operator=(Workbook&& other) noexcept;
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Opens the file at a local path (closing what was open). False when the file is missing or is
    // not a workbook this reader understands, damaged files included; LastError() then tells why.
    bool Open(const QString& path);
    bool IsOpen() const { return m_handle != nullptr; }
    void Close();

    // The reader's code of the last failed Open (0 after a successful one), for a log line.
    int LastError() const { return m_lastError; }

private:
    friend class WorkbookColumn;
    const void* m_handle = nullptr;
    int m_lastError = 0;
};

} // namespace platform
