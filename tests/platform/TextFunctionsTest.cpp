/*
 * Tests the TextFunctions helpers. Positions count from 1, and 0 means no match. Search and
 * replace on QString ignore case, while search and field splitting on QByteArray compare bytes
 * exactly. StrComp is an exact three-way comparison, and Val reads the number that a text starts
 * with.
 */
#include "platform/TextFunctions.h"

#include <gtest/gtest.h>

using namespace TextFunctions;

namespace {

TEST(TextFunctionsTest, InStrIgnoresCaseAndCountsFromOne)
{
    struct Case {
        const char *source, *find;
        qsizetype expected;
    };
    // Finding "È" in "caffè" gives 5: the case folding covers accented letters, and positions
    // count characters, not UTF-8 bytes. An empty search gives 0.
    const Case cases[] = {
        {"IT01_11111_MT_001.xml", "_MT_", 11}, {"fattura_mt_.xml", "_MT_", 8},
        {"_MT_", "_mt_", 1},                   {"fattura.xml", "_MT_", 0},
        {"<p:FATTURAELETTRONICA/>", "FatturaElettronica", 4},
        {"abc", "", 0},                        {"", "a", 0},
        {"caffè", "È", 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InStr(QString::fromUtf8(c.source), QString::fromUtf8(c.find)), c.expected)
            << c.source << " / " << c.find;
}

TEST(TextFunctionsTest, InStrBComparesBytesExactly)
{
    EXPECT_EQ(InStrB("encoding=\"windows-1252\"", "windows-1252"), 11);
    EXPECT_EQ(InStrB("encoding=\"Windows-1252\"", "windows-1252"), 0);
    // A leading zero byte is an ordinary byte, so "ab" starts at position 2.
    EXPECT_EQ(InStrB(QByteArray("\0ab", 3), "ab"), 2);
    EXPECT_EQ(InStrB("abc", ""), 0);
}

TEST(TextFunctionsTest, FieldsSplitAtBytes)
{
    struct Case {
        const char *source;
        qsizetype count;
        const char *last;
    };
    const Case cases[] = {
        {"fattura.xml", 2, "xml"},      {"a.b.c.XML", 4, "XML"}, {"fattura", 1, "fattura"},
        {"fattura.", 2, ""},            {".xml", 2, "xml"},      {".", 2, ""},
        {"", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        // n separators make n+1 fields, empty ones at either end included; only the empty source
        // has none.
        EXPECT_EQ(CountFieldsB(c.source, "."), c.count);
        EXPECT_EQ(NthFieldB(c.source, ".", CountFieldsB(c.source, ".")), QByteArray(c.last));
    }
    // Fields count from 1, and field 0 or a number past the count gives an empty array.
    EXPECT_EQ(NthFieldB("a..b", ".", 2), QByteArray());
    EXPECT_EQ(NthFieldB("a..b", ".", 3), QByteArray("b"));
    EXPECT_EQ(NthFieldB("a::b::c", "::", 2), QByteArray("b"));
    EXPECT_EQ(NthFieldB("a.b", ".", 0), QByteArray());
    EXPECT_EQ(NthFieldB("a.b", ".", 3), QByteArray());
}

TEST(TextFunctionsTest, ReplaceAllIgnoresCase)
{
    EXPECT_EQ(ReplaceAll(QStringLiteral("encoding=\"windows-1252\" WINDOWS-1252 Windows-1252"),
                         QStringLiteral("windows-1252"), QStringLiteral("UTF-8")),
              QStringLiteral("encoding=\"UTF-8\" UTF-8 UTF-8"));
    // "bAbAbA" shows that the search does not look again inside the text it has just put in.
    EXPECT_EQ(ReplaceAll(QStringLiteral("aaa"), QStringLiteral("A"), QStringLiteral("bA")),
              QStringLiteral("bAbAbA"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
}

TEST(TextFunctionsTest, StrCompIsExact)
{
    EXPECT_EQ(StrComp(QStringLiteral("xml"), QStringLiteral("xml")), 0);
    EXPECT_NE(StrComp(QStringLiteral("xml"), QStringLiteral("XML")), 0);
    EXPECT_NE(StrComp(QStringLiteral("xml"), QStringLiteral("xml ")), 0);
    EXPECT_EQ(StrComp(QStringLiteral("a"), QStringLiteral("b")), -1);
    EXPECT_EQ(StrComp(QStringLiteral("b"), QStringLiteral("a")), 1);
}

TEST(TextFunctionsTest, ValReadsTheLeadingNumber)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"1.2", 1.2},
        {"1.2\r\nNovità: stampa più veloce", 1.2},
        {"  2", 2},
        {"1,1", 1},
        {"-3.5e2x", -350},
        {"7.", 7},
        {".5", 0.5},
        {"", 0},
        {"versione 2", 0},
        {"<html>", 0},
        {"+", 0},
        {"1e", 1},
    };
    // Val skips leading spaces and stops at the first character that cannot continue a number. So
    // "1,1" gives 1 and "1e" gives 1, while a text that starts with a letter, or a lone "+", gives
    // 0.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
    // A number too large gives a huge value rather than an error, and one too small gives 0.
    EXPECT_GT(Val(QString(400, QLatin1Char('9'))), 1e300);
    EXPECT_LT(Val(QStringLiteral("-1e999")), -1e300);
    EXPECT_EQ(Val(QStringLiteral("1e-999")), 0);
}

} // namespace
