/*
 * Tests that Windows1252::toUnicode turns each byte into exactly one UTF-16 unit. Bytes 0x80 to
 * 0x9F follow the code page's table, other bytes keep their value, and the bytes the code page
 * leaves undefined keep their value as well.
 */
#include "platform/Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252Test, MapsTheCodePageNotLatin1)
{
    struct Case {
        unsigned char byte;
        char16_t expected;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x82, 0x201A},
        {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013}, {0x9C, 0x0153}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE0, 0x00E0}, {0xE8, 0x00E8}, {0xFF, 0x00FF},
        // Undefined in the code page: kept as the same code point, never dropped.
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case &c : cases) {
        const QString text = Windows1252::toUnicode(QByteArray(1, static_cast<char>(c.byte)));
        ASSERT_EQ(text.size(), 1) << int(c.byte);
        EXPECT_EQ(text.at(0).unicode(), c.expected) << std::hex << int(c.byte);
    }
}

TEST(Windows1252Test, EveryByteGivesOneCharacter)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString text = Windows1252::toUnicode(all);
    // All 256 bytes give 256 units with no surrogate among them, so no byte is dropped or becomes
    // a pair.
    ASSERT_EQ(text.size(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_FALSE(text.at(i).isSurrogate()) << i;
    EXPECT_EQ(Windows1252::toUnicode("Caff\xe8 \x80 5").toUtf8(), QByteArray("Caff\xc3\xa8 \xe2\x82\xac 5"));
}

} // namespace
