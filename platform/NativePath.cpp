/*
 * Converts path bytes to and from a text form that loses nothing. walk() splits the bytes with
 * sequenceAt() into well-formed UTF-8 characters and stray bytes; toText() keeps the characters
 * and maps each stray byte to U+EF00 plus the byte. toNative() turns those characters back into
 * single bytes and encodes everything between them as UTF-8. readable() reuses walk() but shows
 * stray bytes as Windows-1252 instead.
 */
#include "platform/NativePath.h"

#include "platform/Windows1252.h"

#include <QFile>

#include <algorithm>

namespace NativePath {

namespace {

// A stray byte is always 0x80 or above, since every ASCII byte is well-formed, so only U+EF80 to
// U+EFFF is ever used.
constexpr char32_t kStrayBase = 0xEF00;
constexpr char32_t kStrayFirst = kStrayBase + 0x80;
constexpr char32_t kStrayLast = kStrayBase + 0xFF;

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point,
// or 0 when none starts there (a stray byte, an overlong form, a surrogate, a code point
// beyond U+10FFFF, a sequence cut short).
qsizetype sequenceAt(QByteArrayView bytes, char32_t &codePoint)
{
    const auto at = [&bytes](qsizetype i) { return static_cast<uchar>(bytes.at(i)); };
    const uchar lead = at(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    // low and high bound the second byte only. 0xE0 needs at least 0xA0 and 0xF0 at least 0x90 to
    // refuse overlong forms, 0xED allows at most 0x9F to refuse surrogates, and 0xF4 at most 0x8F
    // to stay within U+10FFFF. Leads 0xC0, 0xC1 and 0xF5 upward are never valid.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    // The lead keeps 7 - length bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives
    // U+00E9.
    codePoint = lead & (0xFF >> (length + 1));
    for (qsizetype i = 1; i < length; ++i) {
        if (!isContinuation(at(i)))
            return 0;
        codePoint = (codePoint << 6) | (at(i) & 0x3F);
    }
    return length;
}

// Walks the bytes: each well-formed character goes to `character` with its bytes, each byte
// that starts none to `stray`.
template <typename Character, typename Stray>
void walk(QByteArrayView bytes, Character character, Stray stray)
{
    while (!bytes.isEmpty()) {
        char32_t codePoint = 0;
        const qsizetype length = sequenceAt(bytes, codePoint);
        if (length == 0) {
            stray(static_cast<uchar>(bytes.front()));
            bytes = bytes.sliced(1);
        } else {
            character(codePoint, bytes.first(length));
            bytes = bytes.sliced(length);
        }
    }
}

void append(QString &text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text += QChar(QChar::highSurrogate(codePoint));
        text += QChar(QChar::lowSurrogate(codePoint));
    } else {
        text += QChar(static_cast<char16_t>(codePoint));
    }
}

} // namespace

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uchar>(c) < 0x80; });
}

QString toText(const QByteArray &native)
{
    if (isAscii(native))
        return QString::fromLatin1(native);
    QString text;
    text.reserve(native.size());
    const auto escape = [&text](uchar byte) { append(text, kStrayBase + byte); };
    walk(
        native,
        [&](char32_t codePoint, QByteArrayView sequence) {
            // A name that really holds U+EF80-U+EFFF is escaped byte by byte, so toNative()
            // restores its three bytes rather than one.
            if (codePoint >= kStrayFirst && codePoint <= kStrayLast) {
                for (const char byte : sequence)
                    escape(static_cast<uchar>(byte));
            } else {
                append(text, codePoint);
            }
        },
        escape);
    return text;
}

QByteArray toNative(const QString &text)
{
    QByteArray native;
    native.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // All of U+EF80-U+EFFF lies in the BMP, so one UTF-16 unit is enough to spot it. A lone
        // byte 0xE9 that toText() took in as U+EFE9 comes back out here as 0xE9.
        if (c < kStrayFirst || c > kStrayLast)
            continue;
        native += QStringView(text).sliced(runStart, i - runStart).toUtf8();
        native += static_cast<char>(c - kStrayBase);
        runStart = i + 1;
    }
    native += QStringView(text).sliced(runStart).toUtf8();
    return native;
}

QString fromQt(const QString &path)
{
    return toText(QFile::encodeName(path));
}

QString readable(const QByteArray &native)
{
    if (isAscii(native))
        return QString::fromLatin1(native);
    QString text;
    text.reserve(native.size());
    walk(
        native, [&text](char32_t codePoint, QByteArrayView) { append(text, codePoint); },
        [&text](uchar byte) { text += Windows1252::toUnicode(QByteArray(1, static_cast<char>(byte))); });
    return text;
}

QString readable(const QString &text)
{
    return readable(toNative(text));
}

} // namespace NativePath
