#pragma once
#include <QByteArray>
#include <QString>

// The program's stored printer scripts, read by number as the pages send them: the text scripts
// (resource type "TXT") and the binary ones ("BINARY"), through CResourceFile. Each answer tells a
// missing resource (true, the output untouched) from one that exists but cannot be loaded (false).
namespace ui {

// The text script `id`: true with its bytes up to the first zero byte (code page 936 text, as the
// printer takes it) in `text`. `module`: the resource folder of the text scripts.
bool LoadTxtResource(int id, QByteArray& text, const QString& module = QStringLiteral(":/TXT/"));
// The binary script `id`: true with all its bytes in `data`.
bool LoadBinaryResource(int id, QByteArray& data, const QString& module = QStringLiteral(":/binary/"));

} // namespace ui
