#include "platform/LogText.h"

#include <gtest/gtest.h>

namespace {

// What may turn a log line into two, or turn the rest of it around in a viewer, is written as
// an escape; everything else, the format characters that real names use included, is kept.
TEST(LogTextTest, EscapesWhatBreaksOrReordersALineAndKeepsTheRest)
{
    const struct {
        const char *what;
        QString text;
        QString logged;
    } cases[] = {
        {"ascii", QStringLiteral("Rossi S.p.A. - 'A/1' 2019-01-31 \\ %_"), QStringLiteral("Rossi S.p.A. - 'A/1' 2019-01-31 \\ %_")},
        {"accents, CJK and emoji", QStringLiteral("Caffè – 東京 \U0001F600"), QStringLiteral("Caffè – 東京 \U0001F600")},
        {"joiners, marks, soft hyphen, no-break space",
         QStringLiteral("\U0001F468\u200D\U0001F469 \u200E\u200F Ros\u00ADsi\u00A0S.p.A. \uFEFF"),
         QStringLiteral("\U0001F468\u200D\U0001F469 \u200E\u200F Ros\u00ADsi\u00A0S.p.A. \uFEFF")},
        {"line ends and tab", QStringLiteral("a\r\nb\nc\rd\te"), QStringLiteral("a\\r\\nb\\nc\\rd\\te")},
        {"other controls", QStringLiteral("a\x01\x1b\x7f\u0085b"), QStringLiteral("a\\x01\\x1b\\x7f\\x85b")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\\u2028b\\u2029c")},
        {"embeddings, overrides and pop", QStringLiteral("\u202A\u202B\u202C\u202D\u202E"),
         QStringLiteral("\\u202a\\u202b\\u202c\\u202d\\u202e")},
        {"isolates", QStringLiteral("\u2066\u2067\u2068x\u2069"), QStringLiteral("\\u2066\\u2067\\u2068x\\u2069")},
        {"just outside the ranges", QStringLiteral("\u2029\u202F\u2065\u206A"), QStringLiteral("\\u2029\u202F\u2065\u206A")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LogText::escaped(c.text).toStdString(), c.logged.toStdString());
    }
}

} // namespace
