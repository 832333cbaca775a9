/*
 * Checks that the accepted invoice file type is one shared object named XML that covers the xml
 * and p7m extensions. Its file-dialog filter must list both extensions in lower and upper case, so
 * plain invoices and signed envelopes show either way.
 */
#include "app/FileAccettati.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(FileAccettati, TheXmlTypeIsOneObjectNamedXmlForXmlAndP7m)
{
    // build() is called before xml() is asked for; the address comparison then shows that repeated
    // calls answer the same object.
    FileAccettati::build();
    const FileAccettati::FileType &type = FileAccettati::xml();
    EXPECT_EQ(&FileAccettati::xml(), &type);
    EXPECT_EQ(type.name(), QStringLiteral("XML"));
    EXPECT_EQ(type.extensions(), QStringLiteral("xml;p7m"));
}

TEST(FileAccettati, TheDialogFilterListsPlainInvoicesAndEnvelopesInBothCases)
{
    const QString filter = FileAccettati::xml().dialogFilter();
    EXPECT_EQ(filter, QStringLiteral("XML (*.xml *.p7m *.XML *.P7M)"));

    // The patterns as the file dialog applies them, name by name.
    const QRegularExpression inParentheses(QStringLiteral("\\((.*)\\)"));
    // Takes the text inside the parentheses and splits it on blanks, giving four wildcard patterns
    // such as *.xml and *.P7M.
    const QStringList patterns = inParentheses.match(filter).captured(1).split(QLatin1Char(' '));
    auto listed = [&patterns](const QString &fileName) {
        for (const QString &pattern : patterns) {
            // The match is case-sensitive, so it is the upper-case patterns that let the .XML name
            // through; a name ending .xml.p7m matches *.p7m.
            if (QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(fileName).hasMatch())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(listed(QStringLiteral("IT01234567890_FPA01.xml")));
    EXPECT_TRUE(listed(QStringLiteral("IT01234567890_FPA01.XML")));
    EXPECT_TRUE(listed(QStringLiteral("IT01234567890_FPA01.xml.p7m")));
    EXPECT_TRUE(listed(QStringLiteral("IT01234567890_FPA01.XML.P7M")));
    EXPECT_FALSE(listed(QStringLiteral("IT01234567890_FPA01.pdf")));
    EXPECT_FALSE(listed(QStringLiteral("notexml")));
}

} // namespace
