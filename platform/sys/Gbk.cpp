/*
 * Converts between QString and GBK bytes through iconv, checks whether bytes are valid GBK or
 * UTF-8, and compares texts by their GBK bytes. Text passes through UCS-4, so a character is one
 * 4-byte unit even where QString needs a surrogate pair. The conversions share the loop in
 * Convert() and differ in what their callback does with input that iconv refuses. Pure ASCII is
 * answered before a converter is touched.
 */
#include "platform/sys/Gbk.h"

#include <QList>
#include <QStringDecoder>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// The byte order is named because the buffers are host-order integers; plain "UTF-32" could bring
// a byte order mark into the data.
const char* const kUcs4 = "UTF-32LE";
#else
const char* const kUcs4 = "UTF-32BE";
#endif

// One pair of converters per thread: iconv_open is costly and a descriptor
// must not be shared between threads.
class Converters {
public:
    ~Converters()
    {
        if (toGbk_ != invalid())
            iconv_close(toGbk_);
        if (fromGbk_ != invalid())
            iconv_close(fromGbk_);
    }
    iconv_t toGbk() { return open(toGbk_, "GBK", kUcs4); }
    iconv_t fromGbk() { return open(fromGbk_, kUcs4, "GBK"); }

private:
    // The value iconv_open returns on failure, used here for "not open" as well: a failed open is
    // tried again at the next call, and the destructor skips it.
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    static iconv_t open(iconv_t& cd, const char* to, const char* from)
    {
        if (cd == invalid())
            cd = iconv_open(to, from);
        else
            iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return cd;
    }
    iconv_t toGbk_ = invalid();
    iconv_t fromGbk_ = invalid();
};

// Each thread's descriptors are closed when that thread ends.
thread_local Converters converters;

// True for an empty text too, so the callers below reach Convert() only with input that has
// something to convert.
bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool IsAscii(const QByteArray& bytes)
{
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and pass the
    // test without the cast.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Runs cd over in, calling onBad(in, inLeft, out) for an input it refuses;
// onBad advances in past the bad unit and may append a replacement.
template <typename OnBad>
QByteArray Convert(iconv_t cd, const char* in, size_t inLeft, size_t outGuess, OnBad onBad)
{
    QByteArray out;
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    // outGuess only saves regrowing; the loop enlarges the buffer when it proves too small.
    out.resize(static_cast<qsizetype>(outGuess) + 16);
    size_t used = 0;
    while (inLeft > 0) {
        // Taken anew in each round, because resizing may have moved the buffer.
        char* dst = out.data() + used;
        size_t dstLeft = static_cast<size_t>(out.size()) - used;
        char* src = const_cast<char*>(in);
        const size_t rc = iconv(cd, &src, &inLeft, &dst, &dstLeft);
        // Saved at once, before another call can change errno.
        const int err = errno;
        in = src;
        used = static_cast<size_t>(dst - out.data());
        if (rc != static_cast<size_t>(-1))
            break;
        // The output is full, but in and used already stand after the converted part, so the next
        // round goes on from there.
        if (err == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ is an invalid or unconvertible unit, EINVAL one cut off at the end of the input.
        // Both go to onBad, which must advance in, or the loop would meet the same unit for ever.
        if (err != EILSEQ && err != EINVAL)
            break;
        // Cut to the bytes written so far, so that a replacement appended by onBad follows them
        // directly.
        out.resize(static_cast<qsizetype>(used));
        onBad(in, inLeft, out);
        used = static_cast<size_t>(out.size());
        out.resize(out.size() + 16 + static_cast<qsizetype>(inLeft) * 4);
    }
    out.resize(static_cast<qsizetype>(used));
    return out;
}

}  // namespace

QByteArray ToGbk(const QString& text)
{
    if (IsAscii(text))
        return text.toLatin1();
    const QList<uint> ucs4 = text.toUcs4();
    // The guess is two bytes a character, the longest GBK code. A refused character is skipped as
    // one 4-byte unit and leaves a single '?', also when it was a surrogate pair in text.
    return Convert(converters.toGbk(), reinterpret_cast<const char*>(ucs4.constData()),
                   static_cast<size_t>(ucs4.size()) * 4, static_cast<size_t>(ucs4.size()) * 2,
                   [](const char*& in, size_t& inLeft, QByteArray& out) {
                       in += 4;
                       inLeft -= 4;
                       out.append('?');
                   });
}

// Unlike ToGbk(), it drops a refused character instead of replacing it. out is written even when
// the result is false, and then holds just the characters that could be converted.
bool ToGbkExact(const QString& text, QByteArray& out)
{
    if (IsAscii(text)) {
        out = text.toLatin1();
        return true;
    }
    const QList<uint> ucs4 = text.toUcs4();
    bool exact = true;
    out = Convert(converters.toGbk(), reinterpret_cast<const char*>(ucs4.constData()),
                  static_cast<size_t>(ucs4.size()) * 4, static_cast<size_t>(ucs4.size()) * 2,
                  [&exact](const char*& in, size_t& inLeft, QByteArray&) {
                      in += 4;
                      inLeft -= 4;
                      exact = false;
                  });
    // A failed converter gives no bytes for a text that has some.
    return exact && !out.isEmpty();
}

bool IsValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep it
    // for a next call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder does its work on this conversion to QString, so hasError() means nothing without
    // it.
    const QString text = decoder(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// True when the bytes are only ASCII and well-formed three-byte sequences; two-byte and four-byte
// ones, though valid UTF-8, give false.
bool IsThreeByteUtf8(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const auto b = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
        if (b(i) < 0x80) {
            ++i;
            continue;
        }
        // The length test comes before the reads of the second and third bytes and keeps them
        // inside the array.
        if ((b(i) & 0xF0) != 0xE0 || i + 2 >= n || (b(i + 1) & 0xC0) != 0x80 ||
            (b(i + 2) & 0xC0) != 0x80)
            return false;
        // Joins 4 + 6 + 6 bits: E4 B8 AD gives 0x4000 | 0xE00 | 0x2D = 0x4E2D.
        const unsigned c = ((b(i) & 0x0Fu) << 12) | ((b(i + 1) & 0x3Fu) << 6) | (b(i + 2) & 0x3Fu);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))  // overlong, or a surrogate
            return false;
        i += 3;
    }
    return true;
}

bool IsValidGbk(const QByteArray& bytes)
{
    if (IsAscii(bytes))
        return true;
    bool valid = true;
    const QByteArray ucs4 = Convert(converters.fromGbk(), bytes.constData(),
                                    static_cast<size_t>(bytes.size()),
                                    static_cast<size_t>(bytes.size()) * 4,
                                    [&valid](const char*& in, size_t& inLeft, QByteArray&) {
                                        ++in;
                                        --inLeft;
                                        valid = false;
                                    });
    // A failed converter gives no characters for bytes that have some.
    return valid && !ucs4.isEmpty();
}

// Returns each character that GBK lacks once, in order of first appearance; empty when the whole
// text converts.
QString NotInGbk(const QString& text)
{
    QString missing;
    QByteArray bytes;
    if (ToGbkExact(text, bytes))
        return missing;
    // Goes by code point, so a surrogate pair is tested and reported whole.
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (!missing.contains(one) && !ToGbkExact(one, bytes))
            missing += one;
    }
    return missing;
}

QString FromGbk(const QByteArray& bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    const QByteArray ucs4 = Convert(
        converters.fromGbk(), bytes.constData(), static_cast<size_t>(bytes.size()),
        static_cast<size_t>(bytes.size()) * 4, [](const char*& in, size_t& inLeft, QByteArray& out) {
            // Skips one byte, not two, so the byte after a stray lead byte gets its own chance to
            // be read. A lead byte alone at the end becomes one U+FFFD.
            ++in;
            --inLeft;
            const char32_t replacement = 0xFFFD;  // host order, as kUcs4
            out.append(reinterpret_cast<const char*>(&replacement), 4);
        });
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), ucs4.size() / 4);
}

// Returns -1, 0 or 1. Characters outside GBK all count as '?', so 0 does not prove that the texts
// are the same.
int CompareGbk(const QString& a, const QString& b)
{
    // The common prefix has the same bytes in both, so only the rest is converted;
    // two ASCII characters at the first difference decide by themselves.
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return 0;
    // ASCII characters keep their value as single GBK bytes, so this gives the same order as
    // converting would.
    if (i < n && a[i].unicode() < 0x80 && b[i].unicode() < 0x80)
        return a[i].unicode() < b[i].unicode() ? -1 : 1;
    if (i > 0 && a[i - 1].isHighSurrogate())
        --i;  // keep a surrogate pair whole
    const QByteArray x = ToGbk(a.mid(i));
    const QByteArray y = ToGbk(b.mid(i));
    const qsizetype m = std::min(x.size(), y.size());
    const int c = m > 0 ? std::memcmp(x.constData(), y.constData(), static_cast<size_t>(m)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    // Equal as far as the shorter one goes, so the shorter sorts first: for "ab" and "abc" x is
    // empty, y is "c" and the result is -1.
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}
