#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>

// Files the program writes where another program can put something else first: a FIFO, a link
// to a device, a folder. Neither writer waits on such a thing or writes into it: it is refused
// with the same texts as a refused read (platform/OutsideFile.h). Links are followed, a dangling
// one too: the file is made where it points, as a missing file is made.
namespace platform {

// Why the file at `path` may not be replaced: "is not a regular file" naming `path` when a FIFO,
// device, socket or folder stands there; empty when it is missing or a regular file. Never opens
// the file.
QString ReplaceRefusal(const QString& path);

// Replaces the file at `path` (made when missing) with `bytes`, through a temporary file beside it
// and a rename, so that nothing but a whole new file ever stands there and the old one is never
// opened; its permissions are kept. False when it was refused or not written: *why (when given)
// then holds the refusal, or is empty when the write failed (the caller's own message applies).
bool ReplaceOutsideFile(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// Appends `bytes` (whole lines) to the file at `path` (made when missing), opened without waiting,
// on a line of their own: a last line left without its line end is ended first (CR LF; LF after a
// CR alone). Refused with *why naming `shownName` (empty: `path`) when it is no regular file, or
// is longer than `limit` with them (what its reader would refuse), before a byte is written.
// False with *why empty when it cannot be opened for reading and writing, read or written.
bool AppendOutsideFile(const QString& path, const QByteArray& bytes, size_t limit, QString* why = nullptr,
                       const QString& shownName = QString());

} // namespace platform
