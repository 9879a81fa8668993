#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Code page 936 (GBK): the encoding of every text that reaches a printer and of the day log.
namespace platform {

// GBK bytes of a text, or nothing when a character has no GBK form (it is never replaced by '?').
std::optional<QByteArray> ToGbk(const QString& text);

// Text of GBK bytes; a byte sequence that is not GBK becomes U+FFFD.
QString FromGbk(const QByteArray& bytes);

// Length in GBK bytes, or -1 when a character has no GBK form.
int GbkLength(const QString& text);

// The first character of a text (a surrogate pair counts as one) that has no GBK form, for a
// message that names it; empty when every character has one.
QString FirstCharWithoutGbk(const QString& text);

} // namespace platform
