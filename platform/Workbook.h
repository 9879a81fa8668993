#pragma once
#include <QList>
#include <QString>

#include <optional>

namespace platform {

// An Excel workbook in the older .xls format (BIFF), opened for reading. The reader (FreeXL) never
// runs in this program: a damaged or crafted workbook can take it down or make it use gigabytes and
// minutes, so every read runs in the program kestrix-xls-reader beside this one's executable, with
// a memory limit and a deadline, and hands its results back through a pipe. One owner at a time:
// the object moves (from the thread that opens it to the thread that reads it) and is never used
// by two threads at once.
class Workbook {
public:
    // LastError() codes of this layer's own; the reader's codes are 0 or negative.
    static constexpr int kErrorNotAFile = 1;     // a folder, a FIFO, a device: not a regular file
    static constexpr int kErrorMemoryLimit = 2;  // the reader needed more memory than it may have
    static constexpr int kErrorTimeLimit = 3;    // the reader took longer than it may
    static constexpr int kErrorNoReader = 4;     // the reader program could not be started
    // What the reader says of a column it does not find (WorkbookColumn turns them into its own).
    static constexpr int kNoSheet = 1001;
    static constexpr int kNoColumn = 1002;

    // The reader's memory limit (it sets it itself) and the time it may take, in program ms.
    static constexpr int kMemoryLimitMiB = 512;
    static constexpr int kTimeLimitMs = 30000;

    Workbook() = default;
    ~Workbook();
    Workbook(Workbook&& other) noexcept;
    Workbook& operator=(Workbook&& other) noexcept;
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Opens the file at a local path (closing what was open): the reader must open it within the
    // limits. False when the file is missing, is not a regular file or is not a workbook this
    // reader understands, damaged files included, or when the reader passes a limit; LastError()
    // then tells why.
    bool Open(const QString& path);
    bool IsOpen() const { return !m_path.isEmpty(); }
    void Close();

    // The reader's code of the last failed Open (0 after a successful one), or one of kError*.
    int LastError() const { return m_lastError; }

    // The reader program the program runs (by default kestrix-xls-reader in the folder of the
    // program's executable); tests put another one in its place. Empty: the default.
    static void SetReaderProgram(const QString& path);

private:
    friend class WorkbookColumn;

    // Runs the reader on the open workbook; with a sheet, reads its column into `cells`.
    int Read(const QString& sheet, const QString& heading, QList<std::optional<QString>>* cells) const;

    QString m_path; // of the open workbook; empty when none is open
    int m_lastError = 0;
};

} // namespace platform
