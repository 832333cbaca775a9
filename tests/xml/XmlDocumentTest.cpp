#include "xml/XmlDocument.h"
#include "tests/support/DocumentText.h"
#include "tests/support/TestPaths.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

QString fixturePath(const char *name)
{
    return TestPaths::sourceDir() + QStringLiteral("/tests/data/decoding/") + QString::fromUtf8(name);
}

TEST(XmlDocumentTest, ParseFailuresComeBackAsText)
{
    struct Case {
        const char *label;
        QByteArray bytes;
        const char *errorContains;
    };
    const Case cases[] = {
        {"mismatched tags", "<a>\n<b></a>", "riga 2"},
        {"empty", "", "empty"},
        {"not XML at all", "%PDF-1.4 \x01\x02", "riga 1"},
        {"undeclared entity", "<a>&nessuna;</a>", "nessuna"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const XmlDocument::ParseResult r = XmlDocument::fromBytes(c.bytes);
        EXPECT_FALSE(r.document);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.errorContains))) << qPrintable(r.error);
    }
}

TEST(XmlDocumentTest, SerialisesAsUtf8WhateverTheFileDeclared)
{
    QFile file(fixturePath("invoice-windows-1252.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const XmlDocument::ParseResult r = XmlDocument::fromBytes(file.readAll(), file.fileName());
    ASSERT_TRUE(r.document) << qPrintable(r.error);
    const QByteArray text = DocumentText::of(*r.document);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text.left(60).constData();
    EXPECT_TRUE(text.contains("Caff\xc3\xa8 gi\xc3\xa0"));
    EXPECT_TRUE(text.contains("\xe2\x82\xac"));
    // And it reads back to the same text.
    const XmlDocument::ParseResult again = XmlDocument::fromBytes(text);
    ASSERT_TRUE(again.document) << qPrintable(again.error);
    EXPECT_EQ(DocumentText::of(*again.document), text);
}

// The serialiser writes its text in chunks of about four kilobytes, and breaks a long text
// node wherever its buffer fills: the word is found wherever they break it, in any letter
// case, and only where the whole text would show it.
TEST(XmlDocumentTest, TextContainsSearchesTheWholeSerialisedText)
{
    for (int padding = 3900; padding <= 4300; ++padding) {
        const QByteArray filler(padding, 'x');
        const auto present = XmlDocument::fromBytes("<r><a>" + filler + "fATTURAeLETTRONICA</a></r>");
        const auto nearMiss = XmlDocument::fromBytes("<r><a>" + filler + "FatturaElettronic</a></r>");
        ASSERT_TRUE(present.document && nearMiss.document);
        EXPECT_TRUE(DocumentText::contains(*present.document, "FatturaElettronica")) << padding;
        EXPECT_FALSE(DocumentText::contains(*nearMiss.document, "FatturaElettronica")) << padding;
    }
    // A comment is part of the text too.
    const auto commented = XmlDocument::fromBytes("<r><!-- FatturaElettronica --></r>");
    ASSERT_TRUE(commented.document);
    EXPECT_TRUE(DocumentText::contains(*commented.document, "fatturaelettronica"));
}

TEST(XmlDocumentTest, ConcurrentParsesKeepTheirOwnErrors)
{
    // The import parses on its own thread while the window may parse too: errors must not
    // travel from one parse to another.
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::atomic<int> faults{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            const QByteArray good = "<ok n=\"" + QByteArray::number(t) + "\"/>";
            const QByteArray bad = "<a>\n" + QByteArray(t, '\n') + "<b></a>";
            const QString line = QStringLiteral("riga %1,").arg(t + 2);
            for (int i = 0; i < kRounds; ++i) {
                const XmlDocument::ParseResult ok = XmlDocument::fromBytes(good);
                if (!ok.document || !ok.error.isEmpty())
                    ++faults;
                const XmlDocument::ParseResult ko = XmlDocument::fromBytes(bad);
                if (ko.document || !ko.error.contains(line))
                    ++faults;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(faults.load(), 0);
}

TEST(XmlDocumentTest, OtherLibxmlUsersKeepTheirFileLoading)
{
    // Refusing external resources for invoices must not stop libxml2 from loading files
    // for code that asks for them explicitly (stylesheets are loaded through it).
    ASSERT_TRUE(XmlDocument::fromBytes("<a/>").document);
    const QByteArray path = QFile::encodeName(fixturePath("not-an-invoice.xml"));
    xmlDoc *doc = xmlReadFile(path.constData(), nullptr, XML_PARSE_NONET);
    EXPECT_NE(doc, nullptr);
    xmlFreeDoc(doc);
}

} // namespace
