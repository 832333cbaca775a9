/*
 * Runs XsltTransformer::transform, which takes a parsed XmlDocument and stylesheet text and
 * returns a Result with ok, html and error, against a small fixed document of three numbers. The
 * tests check output, error text and how failures are cached, that EXSLT functions are available,
 * and that no file or network access happens. They also check that the caller's document is left
 * unchanged and that concurrent calls keep their own messages apart. The security fixture replaces
 * libxml2's process-wide external-entity loader with a recording one in SetUp and puts the saved
 * loader back in TearDown. Every load a stylesheet tries while a test runs therefore lands in
 * gRequested.
 */
#include "browser/Stylesheets.h"
#include "xml/XmlDocument.h"
#include "tests/support/DocumentText.h"
#include "browser/XsltTransformer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// On a failed parse the expectation reports the parser's message without stopping the test, and
// the returned document pointer is null.
std::shared_ptr<XmlDocument> parse(const QByteArray &xml)
{
    XmlDocument::ParseResult parsed = XmlDocument::fromBytes(xml);
    EXPECT_TRUE(parsed.document) << qPrintable(parsed.error);
    return parsed.document;
}

// The numbers are 3, 11 and 7, so count(//n) is 3, sum(//n) is 21 and math:max(//n) is 11, the
// values the tests look for.
const QByteArray kInput = "<r><n>3</n><n>11</n><n>7</n></r>";

// Builds a complete stylesheet with HTML output and a single template matching the root that emits
// body. extraNamespaces goes straight into the stylesheet start tag, so it can carry namespace
// declarations and attributes such as extension-element-prefixes.
QByteArray sheet(const QByteArray &version, const QByteArray &body,
                 const QByteArray &extraNamespaces = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n"
           "<xsl:stylesheet version=\"" + version + "\" "
           "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" " + extraNamespaces + ">\n"
           "<xsl:output method=\"html\"/>\n"
           "<xsl:template match=\"/\">" + body + "</xsl:template>\n"
           "</xsl:stylesheet>";
}

// The sheets the program carries come in several shapes: a byte-order mark in front, lines
// ending in a carriage return alone, version "1.1" declared. All of them must run unchanged.
TEST(XsltTransformerTest, AcceptsTheTextShapesOfTheCarriedSheets)
{
    // The 'euro' decimal format swaps the separators, so the sum 21 written with pattern
    // '#.##0,00' comes out as "21,00", next to the count 3.
    const QByteArray body = "<p><xsl:value-of select=\"count(//n)\"/>|"
                            "<xsl:value-of select=\"format-number(sum(//n), '#.##0,00', 'euro')\"/></p>";
    const QByteArray plain =
        "<?xml version=\"1.0\"?>\n"
        "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "<xsl:output method=\"html\"/>\n"
        "<xsl:decimal-format name=\"euro\" decimal-separator=\",\" grouping-separator=\".\"/>\n"
        "<xsl:template match=\"/\">\n" + body + "\n</xsl:template>\n"
        "</xsl:stylesheet>";
    // Every line feed becomes a lone carriage return, including the ones added around body.
    QByteArray crOnly = plain;
    crOnly.replace('\n', '\r');
    QByteArray crLf = plain;
    crLf.replace("\n", "\r\n");
    const QByteArray bom = "\xEF\xBB\xBF";

    struct Case {
        const char *label;
        QByteArray text;
    };
    // QByteArray(plain) makes a copy to edit, because replace works in place on its own object and
    // plain is const.
    const Case cases[] = {
        {"line feeds", plain},
        {"carriage returns alone", crOnly},
        {"carriage return and line feed", crLf},
        {"byte-order mark", bom + plain},
        {"byte-order mark and carriage returns alone", bom + crOnly},
        {"version 1.0", QByteArray(plain).replace("version=\"1.1\"", "version=\"1.0\"")},
    };
    const auto document = parse(kInput);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const XsltTransformer::Result r = XsltTransformer::transform(*document, c.text);
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        // Only the paragraph is checked, not the whole serialized output.
        EXPECT_TRUE(r.html.contains("<p>3|21,00</p>")) << r.html.constData();
        EXPECT_TRUE(r.error.isEmpty());
    }
}

TEST(XsltTransformerTest, FailuresComeBackAsTextInsteadOfOutput)
{
    struct Case {
        const char *label;
        QByteArray text;
        const char *errorContains; // empty: any message will do
    };
    // The cases fail in different ways: no input, text that is not well-formed, XML that is no
    // stylesheet, an unknown XPath function, and an xsl:message that terminates. Only the last one
    // names text that must reach the error.
    const Case cases[] = {
        {"empty text", QByteArray(), ""},
        {"not well-formed", "<xsl:stylesheet version=\"1.0\" "
                            "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">",
         ""},
        {"well-formed but no stylesheet", "<html><body/></html>", ""},
        {"unknown XPath function", sheet("1.0", "<xsl:value-of select=\"nessuna(1)\"/>"), ""},
        {"message that terminates", sheet("1.0", "<xsl:message terminate=\"yes\">fermo qui</xsl:message>"),
         "fermo qui"},
    };
    const auto document = parse(kInput);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const XsltTransformer::Result r = XsltTransformer::transform(*document, c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.html.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
        // An empty errorContains is contained in any string, so for those cases only the non-empty
        // check above bites.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.errorContains))) << qPrintable(r.error);
    }
}

// A broken sheet must not stay behind in the cache: the same text fails again with its
// message, and a good text afterwards runs normally.
TEST(XsltTransformerTest, ABrokenSheetKeepsFailingWithItsMessage)
{
    const auto document = parse(kInput);
    const QByteArray broken = sheet("1.0", "<xsl:value-of select=\"nessuna(1)\"/>");
    const XsltTransformer::Result first = XsltTransformer::transform(*document, broken);
    // The same text is run twice, so the second call would pass if a failed compile were kept in
    // the cache as a usable sheet.
    const XsltTransformer::Result second = XsltTransformer::transform(*document, broken);
    EXPECT_FALSE(first.ok);
    EXPECT_FALSE(second.ok);
    EXPECT_FALSE(second.error.isEmpty());
    // A good sheet run after the failures must not inherit their error text.
    const XsltTransformer::Result good =
        XsltTransformer::transform(*document, sheet("1.0", "<p>bene</p>"));
    EXPECT_TRUE(good.ok) << qPrintable(good.error);
    EXPECT_TRUE(good.error.isEmpty());
}

TEST(XsltTransformerTest, ExsltFunctionsAreAvailable)
{
    const auto document = parse(kInput);
    // math:max over 3, 11 and 7 gives 11.
    const XsltTransformer::Result r = XsltTransformer::transform(
        *document,
        sheet("1.0", "<p><xsl:value-of select=\"math:max(//n)\"/></p>",
              "xmlns:math=\"http://exslt.org/math\" extension-element-prefixes=\"math\""));
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_TRUE(r.html.contains("<p>11</p>")) << r.html.constData();
}

// Every resource libxml2 is asked to load while the fixture lives; nothing is loaded.
std::vector<std::string> gRequested;
// The loader in place before the recording one, saved so that TearDown can put it back.
xmlExternalEntityLoader gOuterLoader = nullptr;

// Records the requested URL, or an empty string for a null one, and returns null so libxml2
// receives no input. Any entry means a load got past the program's own guards.
xmlParserInputPtr recordingLoader(const char *url, const char *, xmlParserCtxtPtr)
{
    gRequested.emplace_back(url ? url : "");
    return nullptr;
}

// A stylesheet may not read local files (document(), imports, external entities), may not
// write any (EXSLT output documents) and may not reach the network.
class XsltTransformerSecurityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The secret file holds a marker text that must never show up in any output.
        ASSERT_TRUE(m_dir.isValid());
        QFile secret(secretPath());
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("<segreto>CONTENUTO-RISERVATO</segreto>");
        // Parse once first, so that whatever loader the program installs is in place
        // before ours goes on top of it.
        parse(kInput);
        // The record is cleared and the saved loader read before the recording loader goes in, so
        // only loads made during the test are counted and the program's own loader can be
        // restored.
        gRequested.clear();
        gOuterLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(recordingLoader);
    }
    // The loader is process-wide, so leaving the recording one in place would make every later
    // parse in the process unable to load anything.
    void TearDown() override { xmlSetExternalEntityLoader(gOuterLoader); }

    QString secretPath() const { return m_dir.filePath(QStringLiteral("segreto.xml")); }
    // The same file given as an encoded file URL, so the cases cover both the URL form and the
    // plain path.
    QByteArray secretUrl() const { return QUrl::fromLocalFile(secretPath()).toEncoded(); }
    QString outputPath() const { return m_dir.filePath(QStringLiteral("scritto.html")); }

    QTemporaryDir m_dir;
};

TEST_F(XsltTransformerSecurityTest, LocalFilesStayUnread)
{
    // Declares an external entity pointing at the secret file and uses it in the template.
    // Resolving the entity would put the marker into the output.
    const QByteArray entitySheet =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE xsl:stylesheet [<!ENTITY fuori SYSTEM \"" + secretUrl() + "\">]>\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "<xsl:output method=\"html\"/>\n"
        "<xsl:template match=\"/\"><p>&fuori;</p></xsl:template>\n"
        "</xsl:stylesheet>";
    const QByteArray importSheet =
        "<?xml version=\"1.0\"?>\n"
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
        "<xsl:import href=\"" + secretUrl() + "\"/>\n"
        "<xsl:template match=\"/\"><p>importato</p></xsl:template>\n"
        "</xsl:stylesheet>";

    struct Case {
        const char *label;
        QByteArray text;
    };
    const Case cases[] = {
        {"document() with a file address",
         sheet("1.0", "<p><xsl:value-of select=\"document('" + secretUrl() + "')\"/></p>")},
        {"document() with a plain path",
         sheet("1.0", "<p><xsl:value-of select=\"document('" + secretPath().toUtf8() + "')\"/></p>")},
        {"external entity in the stylesheet", entitySheet},
        {"import of a local file", importSheet},
    };
    const auto document = parse(kInput);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        gRequested.clear();
        const XsltTransformer::Result r = XsltTransformer::transform(*document, c.text);
        // These checks hold whether the transform succeeds or fails. Only leakage and load
        // attempts are tested here, not ok.
        EXPECT_FALSE(r.html.contains("CONTENUTO-RISERVATO")) << r.html.constData();
        // Googletest evaluates the streamed message only when the expectation fails, so front() is
        // called only on a non-empty vector.
        EXPECT_TRUE(gRequested.empty()) << gRequested.front();
    }
}

// A sheet imports one the program carries by its bare file name, and reaches nothing else
// that way: not a file of that name in the current folder, not another spelling of the name,
// not a carried sheet read through document() while a transform runs.
TEST_F(XsltTransformerSecurityTest, ImportsReachOnlyTheCarriedSheets)
{
    // A file named like the carried sheet in the temporary folder, holding the marker, is what a
    // plain relative lookup would find once the current folder is switched.
    QFile lookalike(m_dir.filePath(QStringLiteral("AssoSoftware.xsl")));
    ASSERT_TRUE(lookalike.open(QIODevice::WriteOnly));
    lookalike.write(sheet("1.0", "<p>CONTENUTO-RISERVATO</p>"));
    lookalike.close();
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));

    const auto importing = [](const QByteArray &href) {
        return "<?xml version=\"1.0\"?>\n"
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
               "<xsl:import href=\"" + href + "\"/>\n"
               "</xsl:stylesheet>";
    };
    const auto document = parse(kInput);
    const XsltTransformer::Result carried =
        XsltTransformer::transform(*document, Stylesheets::text(Stylesheets::AssoSoftware));
    // The importing sheet has no templates of its own, so its output must equal the carried
    // sheet's output run directly.
    const XsltTransformer::Result imported =
        XsltTransformer::transform(*document, importing("AssoSoftware.xsl"));
    EXPECT_TRUE(imported.ok) << qPrintable(imported.error);
    EXPECT_EQ(imported.html.toStdString(), carried.html.toStdString());

    // Three other spellings: a "./" prefix, lower case, and the lookalike's file URL. Each must
    // fail without showing the lookalike's marker.
    for (const QByteArray &href :
         {QByteArray("./AssoSoftware.xsl"), QByteArray("assosoftware.xsl"),
          QUrl::fromLocalFile(lookalike.fileName()).toEncoded()}) {
        SCOPED_TRACE(href.toStdString());
        const XsltTransformer::Result r = XsltTransformer::transform(*document, importing(href));
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.html.contains("CONTENUTO-RISERVATO"));
    }

    // A count of 1 would mean document() read the carried sheet by its bare name.
    const XsltTransformer::Result read = XsltTransformer::transform(
        *document, sheet("1.0", "<p><xsl:value-of select=\"count(document('AssoSoftware.xsl')/*)\"/></p>"));
    EXPECT_FALSE(read.html.contains("<p>1</p>")) << read.html.constData();
    // Checked after all the calls, including the successful import, so the carried sheet is served
    // without going through libxml2's entity loader.
    EXPECT_TRUE(gRequested.empty()) << gRequested.front();
    EXPECT_TRUE(QDir::setCurrent(previousFolder));
}

TEST_F(XsltTransformerSecurityTest, NoFileIsWritten)
{
    // exsl:document would write a second output to outputPath. The test needs both that no file
    // appears and that the transform reports failure.
    const QByteArray writer = sheet(
        "1.0",
        "<exsl:document href=\"" + QUrl::fromLocalFile(outputPath()).toEncoded() +
            "\" method=\"html\"><p>scritto</p></exsl:document><p>fatto</p>",
        "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"");
    const auto document = parse(kInput);
    const XsltTransformer::Result r = XsltTransformer::transform(*document, writer);
    EXPECT_FALSE(QFile::exists(outputPath()));
    EXPECT_FALSE(r.ok);
}

// The kept invoice is rendered again whenever the user picks another sheet: a sheet that
// strips white space must not strip it from the caller's document.
TEST(XsltTransformerTest, TheDocumentStaysAsItWas)
{
    // r has five child nodes: three whitespace-only text nodes and the two n elements.
    // count(/r/node()) is 5 unstripped and 2 once r's whitespace-only children are stripped; " 3 "
    // inside n is not whitespace-only and stays.
    const QByteArray spaced = "<r>\n  <n> 3 </n>\n  <n>4</n>\n</r>";
    const QByteArray counter = "<p><xsl:value-of select=\"count(/r/node())\"/></p>";
    for (const char *strip : {"*", "r", "r n"}) {
        SCOPED_TRACE(strip);
        const auto document = parse(spaced);
        // Text of the document taken before the stripping run, to compare with afterwards.
        const std::string before = DocumentText::of(*document).toStdString();
        const XsltTransformer::Result stripped = XsltTransformer::transform(
            *document, "<?xml version=\"1.0\"?>\n"
                       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                       "<xsl:strip-space elements=\"" + QByteArray(strip) + "\"/>"
                       "<xsl:template match=\"/\">" + counter + "</xsl:template></xsl:stylesheet>");
        ASSERT_TRUE(stripped.ok) << qPrintable(stripped.error);
        EXPECT_TRUE(stripped.html.contains("<p>2</p>")) << stripped.html.constData();
        EXPECT_EQ(DocumentText::of(*document).toStdString(), before);
        // A plain run on the same document must still see all five nodes, which shows the
        // stripping touched only a copy.
        const XsltTransformer::Result plain =
            XsltTransformer::transform(*document, sheet("1.0", counter));
        EXPECT_TRUE(plain.html.contains("<p>5</p>")) << plain.html.constData();
    }
}

// The import thread may render while the user-interface thread does: one compiled sheet
// serves both, and each call gets only its own messages.
TEST(XsltTransformerTest, ConcurrentCallsGiveTheirOwnResults)
{
    const auto document = parse(kInput);
    const QByteArray good = sheet("1.0", "<p><xsl:value-of select=\"sum(//n)\"/></p>");
    const QByteArray failing =
        sheet("1.0", "<xsl:message terminate=\"yes\">solo mio</xsl:message>");
    // The reference comes from the main thread, before any worker starts.
    const XsltTransformer::Result reference = XsltTransformer::transform(*document, good);
    ASSERT_TRUE(reference.ok) << qPrintable(reference.error);

    // Workers only count mismatches, atomically, and the count is checked once after every thread
    // has joined.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    // Six threads make 40 calls each: even-numbered ones run the good sheet, odd-numbered ones the
    // terminating one, so both kinds run at once.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            // Each thread parses its own document: a document is not shared across threads.
            XmlDocument::ParseResult own = XmlDocument::fromBytes(kInput);
            if (!own.document) {
                ++mismatches;
                return;
            }
            for (int i = 0; i < 40; ++i) {
                if (t % 2 == 0) {
                    const XsltTransformer::Result r = XsltTransformer::transform(*own.document, good);
                    if (!r.ok || r.html != reference.html || !r.error.isEmpty())
                        ++mismatches;
                } else {
                    const XsltTransformer::Result r =
                        XsltTransformer::transform(*own.document, failing);
                    // Exactly one occurrence: messages from other calls must not pile up in this
                    // call's error text.
                    if (r.ok || r.error.count(QStringLiteral("solo mio")) != 1)
                        ++mismatches;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
