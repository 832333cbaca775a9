/*
 * Checks that NativePath turns file-name bytes into text and back without loss, and gives a
 * separate readable form for showing to users. As the table shows, valid UTF-8 stays as its own
 * characters, while each other byte becomes one character at U+EF00 plus that byte, which toNative
 * turns back into the byte. readable shows such bytes through Windows-1252 instead. The round trip
 * is then checked on every single byte and on random byte strings.
 */
#include "platform/NativePath.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Takes code points rather than UTF-16 units, so a character above U+FFFF is written as one value.
QString fromCodePoints(std::initializer_list<char32_t> codePoints)
{
    return QString::fromUcs4(codePoints.begin(), static_cast<qsizetype>(codePoints.size()));
}

// Each name's text form, the bytes it gives back, and what the user reads.
TEST(NativePathTest, TextFormIsExactAndReadableFormIsReadable)
{
    // In the private-use case, U+EFE8 arriving as real UTF-8 is itself escaped byte by byte;
    // otherwise toNative would give the single byte 0xE8, as in the latin-1 case. U+EF7F lies
    // outside that range and stays one character.
    const struct {
        const char *what;
        QByteArray native;
        QString text;
        QString readable;
    } cases[] = {
        {"ascii", "/srv/fatture/IT01_0001.xml", QStringLiteral("/srv/fatture/IT01_0001.xml"), QStringLiteral("/srv/fatture/IT01_0001.xml")},
        {"utf-8", "fattura\xc3\xa8.xml", QStringLiteral("fatturaè.xml"), QStringLiteral("fatturaè.xml")},
        {"four bytes", "\xf0\x9f\x98\x80", fromCodePoints({0x1F600}), fromCodePoints({0x1F600})},
        {"latin-1", "fattura\xe8.xml", QStringLiteral("fattura\uefe8.xml"), QStringLiteral("fatturaè.xml")},
        {"windows-1252", "\x80\x9f", QStringLiteral("\uef80\uef9f"), QStringLiteral("€Ÿ")},
        {"overlong", "\xc0\xaf", QStringLiteral("\uefc0\uefaf"), QStringLiteral("À¯")},
        {"surrogate", "\xed\xa0\x80", QStringLiteral("\uefed\uefa0\uef80"), QStringLiteral("í\u00a0€")},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", QStringLiteral("\ueff4\uef90\uef80\uef80"), QStringLiteral("ô\u0090€€")},
        {"cut short", "a\xe2\x82", QStringLiteral("a\uefe2\uef82"), QStringLiteral("aâ‚")},
        {"private use", "\xee\xbf\xa8", QStringLiteral("\uefee\uefbf\uefa8"), QStringLiteral("\uefe8")},
        {"private use, out of range", "\xee\xbd\xbf", QStringLiteral("\uef7f"), QStringLiteral("\uef7f")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NativePath::toText(c.native), c.text);
        EXPECT_EQ(NativePath::toNative(c.text), c.native);
        EXPECT_EQ(NativePath::readable(c.native), c.readable);
        EXPECT_EQ(NativePath::readable(c.text), c.readable);
    }
}

TEST(NativePathTest, EveryByteStringComesBack)
{
    // Byte zero is left out; every other single byte must come back unchanged.
    for (int byte = 1; byte < 256; ++byte) {
        const QByteArray native(1, static_cast<char>(byte));
        EXPECT_EQ(NativePath::toNative(NativePath::toText(native)), native) << byte;
    }
    // The fixed seed makes the 2000 strings the same on every run. Each is 1 to 23 bytes long,
    // since bounded excludes its upper end.
    QRandomGenerator generator(14);
    for (int i = 0; i < 2000; ++i) {
        QByteArray native(static_cast<qsizetype>(generator.bounded(1, 24)), Qt::Uninitialized);
        for (char &c : native)
            c = static_cast<char>(generator.bounded(1, 256));
        ASSERT_EQ(NativePath::toNative(NativePath::toText(native)), native) << native.toHex().constData();
    }
}

// Texts typed or stored before are plain UTF-8 both ways.
TEST(NativePathTest, OrdinaryTextIsUtf8)
{
    for (const QString &text : {QStringLiteral("/home/anna/Fatture 2019/Società Cooperativa.xml.p7m"), QString(),
                                QStringLiteral("C:\\fatture\\€.xml")}) {
        EXPECT_EQ(NativePath::toNative(text), text.toUtf8());
        EXPECT_EQ(NativePath::toText(text.toUtf8()), text);
    }
}

} // namespace
