#pragma once
#include "parsers/BmpFormat.h"
#include "parsers/FileBytes.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

// Files the operator or another program can put in place, read through one bounded reader
// (parsers/FileBytes.h): a FIFO, device or folder is refused without a wait, and each kind of
// file has a limit well above the largest real file of its kind, so that no such file holds up
// or exhausts the program.
namespace platform {

enum class OutsideFile {
    DayLog,       // the day log, shown whole in the Daily Total viewer
    AuthCache,    // the cloud authorization cache, read line by line
    SendFile,     // the file of a page's send-file button
    Bitmap,       // logo, NV and test bitmaps
    CodeTable,    // the character-table editor's files
    PrinterFile,  // label and stored files downloaded into the printer's memory
    Font,         // vector-font upgrades
    Instructions, // the toolbox's instruction files
    HandOver,     // the update's hand-over file, read at start-up
    UpdateVersion, // the downloaded version file of the update check
    UpdateProgram, // the downloaded program of an update
};

// The largest file of a kind that is read, in bytes: each well above the largest real file of
// its kind.
constexpr size_t OutsideFileLimit(OutsideFile kind)
{
    constexpr size_t kMiB = 1024 * 1024;
    switch (kind) {
    case OutsideFile::DayLog:
        return 16 * kMiB; // a busy day writes well under 1 MB
    case OutsideFile::AuthCache:
        return 64 * kMiB; // some 150 bytes a printer: hundreds of thousands of printers
    case OutsideFile::SendFile:
        return 8 * kMiB; // command files of a few KB, firmware images under 2 MB
    case OutsideFile::Bitmap:
        return parsers::kMaxBmpFileBytes; // the largest 1-bit image any printer takes is under 2.5 MB
    case OutsideFile::CodeTable:
        return 1 * kMiB; // a table file is some 440 bytes
    case OutsideFile::PrinterFile:
        return 32 * kMiB; // the printers' file memory holds a few MB
    case OutsideFile::Font:
        return 32 * kMiB; // a printer's vector font is a few MB, a full GB18030 font some 15 MB
    case OutsideFile::Instructions:
        return 16 * kMiB; // instruction files are a few KB
    case OutsideFile::HandOver:
        return 64 * 1024; // three short lines
    case OutsideFile::UpdateVersion:
        return 64 * 1024; // a version number and its notes
    case OutsideFile::UpdateProgram:
        return 128 * kMiB; // the program file is a few tens of MB at most
    }
    return 0;
}

// The refusal of a file for the operator, naming it as `shownName`: "is not a regular file" or
// "is larger than N MB" in the UI language; empty for a file that is read, missing or unreadable
// (the caller's own message for a missing file applies).
QString OutsideFileRefusal(const QString& shownName, parsers::FileBytesResult result, size_t limit);
QString OutsideFileRefusal(const QString& shownName, parsers::FileBytesResult result, OutsideFile kind);

// Reads a whole file of `kind` at the local path `localPath`. Nothing when it cannot be read;
// *why (when given) then holds OutsideFileRefusal naming `localPath`, or is empty when the file is
// missing or unreadable.
// *result (when given) is the reader's own result.
std::optional<QByteArray> ReadOutsideFile(const QString& localPath, OutsideFile kind, QString* why = nullptr,
                                          parsers::FileBytesResult* result = nullptr);

} // namespace platform
