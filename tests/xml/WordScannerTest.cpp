/*
 * Checks that the scanner finds a word in any letter case however the bytes are split across
 * feeds, comparing each case with a search of the decoded text.
 */
#include "xml/WordScanner.h"
#include "platform/TextFunctions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QByteArray kWord = "FatturaElettronica";

// Feeds the text in pieces that end at each cut, then feeds the rest; cuts must ascend and stay
// within the text. For example, cuts {3} on "abcde" feed "abc" and then "de".
bool scanInChunks(const QByteArray &text, const std::vector<qsizetype> &cuts)
{
    WordScanner scanner(kWord);
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        scanner.feed(text.constData() + from, cut - from);
        from = cut;
    }
    // The last feed may be empty, as when a cut equals the text size.
    scanner.feed(text.constData() + from, text.size() - from);
    return scanner.found();
}

// Every case is scanned whole, cut in two at every place, and one byte at a time; the answer
// must always be the one a case-insensitive search of the decoded text gives.
TEST(WordScannerTest, FindsTheWordInAnyCaseAcrossChunks)
{
    struct Case {
        const char *label;
        QByteArray text;
        bool found;
    };
    const Case cases[] = {
        {"as written", "<p:FatturaElettronica versione=\"FPR12\">", true},
        {"upper case", "<FATTURAELETTRONICA/>", true},
        {"mixed case", "xx fATTURAeLETTRONICA yy", true},
        {"after a false start", "FatturaFatturaElettronica", true},
        {"after a longer false start", "FatturaElettronicFatturaElettronica", true},
        {"at the very end", "...fatturaelettronica", true},
        {"between accented letters", "caff\xc3\xa8" "FatturaElettronica" "\xc3\xa0", true},
        {"last letter missing", "<FatturaElettronic/>", false},
        {"two words", "Fattura Elettronica", false},
        {"dotted capital I", "FATTURAELETTRON\xc4\xb0" "CA", false},
        {"empty", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // This is the reference answer; InStr above zero is taken as found.
        EXPECT_EQ(TextFunctions::InStr(QString::fromUtf8(c.text), QString::fromLatin1(kWord)) > 0, c.found);
        EXPECT_EQ(scanInChunks(c.text, {}), c.found);
        // Cuts run from 0 to the size inclusive, so an empty first or last piece is tried as well.
        for (qsizetype cut = 0; cut <= c.text.size(); ++cut)
            EXPECT_EQ(scanInChunks(c.text, {cut}), c.found) << "cut at " << cut;
        std::vector<qsizetype> everyByte;
        // Cuts from 1 to size minus 1 give one-byte feeds; an empty or one-byte text gets no cuts.
        for (qsizetype cut = 1; cut < c.text.size(); ++cut)
            everyByte.push_back(cut);
        EXPECT_EQ(scanInChunks(c.text, everyByte), c.found);
    }
}

} // namespace
