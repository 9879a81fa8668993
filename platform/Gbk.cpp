/*
 * Converts between QString and code page 936 with iconv, going through UTF-8 in both directions.
 * Encoding refuses the whole text when any character cannot be represented. Decoding never fails
 * and marks bad bytes with U+FFFD. Each call opens its own converter, which Converter closes at
 * the end of its scope.
 */
#include "platform/Gbk.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// UTF-16 code units of the character at `i`: 2 for a surrogate pair, else 1.
qsizetype CharUnits(const QString& text, qsizetype i)
{
    // Example: in "a😀", the character at index 1 is a pair and gives 2; a high surrogate at the
    // very end gives 1.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// A surrogate without its other half: UTF-8 has no form for it, and toUtf8() would quietly make
// it a '?'.
bool HasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0, n = 0; i < text.size(); i += n) {
        n = CharUnits(text, i);
        if (n == 1 && text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> ToGbk(const QString& text)
{
    // Checked first because toUtf8 would turn a lone surrogate into '?', which GBK can encode.
    if (HasLoneSurrogate(text))
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    Converter cv("CP936", "UTF-8");
    if (!cv.ok())
        return std::nullopt;
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    // A character with no CP936 mapping makes iconv fail here, and the whole result is dropped.
    if (iconv(cv.get(), &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1))
        return std::nullopt;
    out.truncate(out.size() - static_cast<int>(outLeft));
    return out;
}

QString FromGbk(const QByteArray& bytes)
{
    Converter cv("UTF-8", "CP936");
    if (!cv.ok())
        return QString::fromLatin1(bytes);
    QByteArray out;
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char buffer[1024];
    while (inLeft > 0) {
        char* dst = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cv.get(), &in, &inLeft, &dst, &outLeft);
        out.append(buffer, static_cast<int>(sizeof buffer - outLeft));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means the buffer is full: what was written is already kept, and the loop
            // converts the rest.
            if (errno == E2BIG)
                continue;
            // Invalid or truncated sequence: mark it and carry on behind its first byte.
            out.append("\xEF\xBF\xBD");
            // Example: a lone 0x81 at the end is a truncated sequence; it gives U+FFFD, inLeft
            // drops to 0 and the loop ends.
            ++in;
            --inLeft;
            // Resets the converter's shift state so that the next byte starts a fresh sequence.
            iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return QString::fromUtf8(out);
}

int GbkLength(const QString& text)
{
    const auto bytes = ToGbk(text);
    return bytes ? static_cast<int>(bytes->size()) : -1;
}

QString FirstCharWithoutGbk(const QString& text)
{
    for (qsizetype i = 0, n = 0; i < text.size(); i += n) {
        n = CharUnits(text, i);
        const QString one = text.mid(i, n);
        // Each character is converted on its own, so a lone surrogate is reported too.
        if (!ToGbk(one))
            return one;
    }
    return {};
}

} // namespace platform
