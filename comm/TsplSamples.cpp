/*
 * Reads the two stored TSPL test label jobs from the program's Qt resources as raw bytes.
 */
#include "comm/TsplSamples.h"

#include <QFile>
#include <QString>

namespace {
QByteArray ReadResource(const char* path)
{
    QFile file(QString::fromLatin1(path));
    // A resource that cannot be opened gives an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QByteArray TsplSample40x30()
{
    return ReadResource(":/TSPL/SAMPLE40X30");
}

QByteArray TsplSample76x130()
{
    return ReadResource(":/TSPL/SAMPLE76X130");
}
