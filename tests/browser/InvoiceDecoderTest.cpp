/*
 * Checks how invoice files are classified and decoded. The file name alone decides whether a file
 * is a time-stamp receipt and whether it takes the plain XML road or the signed-envelope road.
 * Each road's outcome, flags and error text are compared for both the tree-building decodeFile and
 * the callback-driven streamFile. Each test of the DecodingTest fixture writes its files into the
 * fixture's WorkingFolder, and SetUp first plants two side files there so that a parser following
 * external references would find them. Further tests cover the Windows-1252 rewrite rule, chunked
 * envelope content, the published examples in every envelope form, entity expansion that must be
 * refused, and the order in which decoding steps are announced.
 */
#include "browser/InvoiceDecoder.h"
#include "tests/support/DocumentText.h"
#include "tests/support/EnvelopeMaker.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WorkingFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

using Outcome = InvoiceDecoder::Outcome;
using EnvelopeMaker::Form;

namespace {

// Reads a file from tests/data/decoding through TestPaths. An empty result is recorded as a
// non-fatal failure naming the file but is still returned, so the calling test goes on and also
// fails at its own checks.
QByteArray fixture(const QString &name)
{
    const QByteArray bytes = TestPaths::sourceFile(QStringLiteral("tests/data/decoding/") + name);
    EXPECT_FALSE(bytes.isEmpty()) << qPrintable(name);
    return bytes;
}

// Maps each Outcome to its enumerator name so that EXPECT_STREQ prints readable names on a
// mismatch; any value outside the seven listed cases gives "?".
const char *outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::TimeStampReceipt: return "TimeStampReceipt";
    case Outcome::XmlInvoice: return "XmlInvoice";
    case Outcome::XmlUnreadable: return "XmlUnreadable";
    case Outcome::XmlNotInvoice: return "XmlNotInvoice";
    case Outcome::EnvelopeUnreadable: return "EnvelopeUnreadable";
    case Outcome::EnvelopeInvoice: return "EnvelopeInvoice";
    case Outcome::EnvelopeNotXml: return "EnvelopeNotXml";
    }
    return "?";
}

// Evaluates an XPath expression on the parsed tree and casts the result to a string; for example
// "string(count(//script))" gives "0" when no such element exists. The unique_ptr deleters free
// the context and result objects, and xmlFree releases the cast string after it has been copied
// into the QString.
QString textOf(const XmlDocument &document, const char *xpath)
{
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
        xmlXPathNewContext(document.handle()), xmlXPathFreeContext);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(xpath), context.get()),
        xmlXPathFreeObject);
    // A failed evaluation gives a null result and is reported as an empty string, so the cast
    // never runs on a null object.
    if (!result)
        return QString();
    xmlChar *text = xmlXPathCastToString(result.get());
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return value;
}

// ---------------------------------------------------------------------------------------
// Names: receipts, extensions and the road each name takes.

struct NameCase {
    // One file name and what it must give: whether it counts as a time-stamp receipt, the text
    // extensionOf returns, and whether that extension takes the plain XML road.
    const char *name;
    bool receipt;
    const char *extension;
    bool plainXml;
};

class InvoiceNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(InvoiceNameTest, ReceiptExtensionAndRoad)
{
    const NameCase &c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(InvoiceDecoder::isTimeStampReceipt(name), c.receipt);
    // The rows show that the extension is the text after the last dot, the whole name when there
    // is no dot ("fattura" gives "fattura"), and empty after a trailing dot.
    EXPECT_EQ(InvoiceDecoder::extensionOf(name), QString::fromUtf8(c.extension));
    // The road is judged on extensionOf's own result, so "fattura.XML" yields "XML", which is not
    // plain, and that file goes the envelope road.
    EXPECT_EQ(InvoiceDecoder::isPlainXmlExtension(InvoiceDecoder::extensionOf(name)), c.plainXml);
}

// Receipts are recognised by "_MT_" in any letter case ("_mt_", "_Mt_"), while "_MTX" does not
// count. Only the exact lower-case "xml" is plain, so a bare name "xml" is plain too, while "XML"
// and "Xml" are not.
INSTANTIATE_TEST_SUITE_P(
    Names, InvoiceNameTest,
    ::testing::Values(NameCase{"IT01234567890_11111_MT_001.xml", true, "xml", true},
                      NameCase{"fattura_mt_2.p7m", true, "p7m", false},
                      NameCase{"fattura_Mt_.xml", true, "xml", true},
                      NameCase{"_MT_", true, "_MT_", false},
                      NameCase{"IT01234567890_MTX.xml", false, "xml", true},
                      NameCase{"IT01234567890_FPR01.xml", false, "xml", true},
                      NameCase{"archivio.2019.xml", false, "xml", true},
                      NameCase{".xml", false, "xml", true},
                      NameCase{"fattura.XML", false, "XML", false},
                      NameCase{"fattura.Xml", false, "Xml", false},
                      NameCase{"fattura.xml.p7m", false, "p7m", false},
                      NameCase{"fattura.p7m.xml", false, "xml", true},
                      NameCase{"fattura", false, "fattura", false},
                      NameCase{"xml", false, "xml", true},
                      NameCase{"fattura.", false, "", false},
                      NameCase{"caffè.xml", false, "xml", true}));

// ---------------------------------------------------------------------------------------
// Whole files: every outcome of the decoding steps.

class DecodingTest : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so the two side files sit in the working folder
    // whatever case follows.
    void SetUp() override
    {
        // The external-entity fixtures name these relative to the current folder too, so a
        // parser that read them would find them.
        folder.write(QStringLiteral("secret.txt"), fixture(QStringLiteral("secret.txt")));
        folder.write(QStringLiteral("secret.dtd"), fixture(QStringLiteral("secret.dtd")));
    }

    // Writes the bytes under the given name and then decodes that path, so one call both creates
    // the file and decodes it.
    InvoiceDecoder::Result decode(const QString &name, const QByteArray &bytes)
    {
        folder.write(name, bytes);
        return InvoiceDecoder::decodeFile(folder.filePath(name));
    }

    // Receives every file the tests write; filePath builds the full path that decodeFile and
    // streamFile expect.
    WorkingFolder folder;
};

// How a case's path is prepared: written bytes, nothing at all, a directory, or a named pipe.
enum class Source { Bytes, Missing, Directory, Pipe };

// One whole-file case. The name picks the road, source and bytes decide what sits at the path, and
// the last three fields give the expected outcome and the two flags the result must carry.
struct FileCase {
    const char *name;
    Source source;
    // A function rather than bytes, so fixtures and envelopes are built only when the loop reaches
    // a case whose source is Bytes.
    std::function<QByteArray()> bytes;
    Outcome outcome;
    // Expected true exactly where the binary envelope read failed and base64 decoding was tried
    // next.
    bool base64Fallback;
    // Expected true only on the envelope road in these cases: the plain "ansi.xml" file holds
    // Windows-1252 content yet expects false.
    bool windows1252;
};

// Wraps a decoding fixture in an envelope of the given form through EnvelopeMaker.
QByteArray signedFixture(const char *name, Form form)
{
    return EnvelopeMaker::make(fixture(QString::fromUtf8(name)), form);
}

TEST_F(DecodingTest, EveryOutcome)
{
    // Each helper returns a lambda that builds its bytes on call. The lambda from none gives an
    // empty array, which serves both for empty files and for sources that write nothing.
    const auto file = [](const char *name) { return [=] { return fixture(QString::fromUtf8(name)); }; };
    const auto envelope = [](const char *name, Form form) {
        return [=] { return signedFixture(name, form); };
    };
    const auto none = [] { return QByteArray(); };

    // The fallback flag is set for the base64 line forms, the empty .p7m file, the capital-letter
    // XML name, the detached envelope and the unsigned base64 file, and for no binary form.
    const QList<FileCase> cases = {
        {"IT01234567890_FPR01.xml", Source::Bytes, file("invoice.xml"), Outcome::XmlInvoice, false, false},
        {"archivio.2019.xml", Source::Bytes, file("invoice.xml"), Outcome::XmlInvoice, false, false},
        {".xml", Source::Bytes, file("invoice.xml"), Outcome::XmlInvoice, false, false},
        {"commento.xml", Source::Bytes, file("mention-in-comment.xml"), Outcome::XmlInvoice, false, false},
        {"ansi.xml", Source::Bytes, file("invoice-windows-1252.xml"), Outcome::XmlInvoice, false, false},
        {"ordine.xml", Source::Bytes, file("not-an-invoice.xml"), Outcome::XmlNotInvoice, false, false},
        {"rotta.xml", Source::Bytes, file("malformed.xml"), Outcome::XmlUnreadable, false, false},
        {"vuota.xml", Source::Bytes, none, Outcome::XmlUnreadable, false, false},
        {"assente.xml", Source::Missing, none, Outcome::XmlUnreadable, false, false},
        {"cartella.xml", Source::Directory, none, Outcome::XmlUnreadable, false, false},
        // A pipe would block a reader or never end: it is no invoice file.
        {"tubo.xml", Source::Pipe, none, Outcome::XmlUnreadable, false, false},
        {"fattura_MT_001.xml", Source::Bytes, file("invoice.xml"), Outcome::TimeStampReceipt, false, false},
        // Nothing is read for a receipt, so even a missing one is only a receipt.
        {"fattura_mt_002.p7m", Source::Missing, none, Outcome::TimeStampReceipt, false, false},
        {"fattura.xml.p7m", Source::Bytes, envelope("invoice.xml", Form::CmsDer), Outcome::EnvelopeInvoice, false, false},
        {"senzapunto", Source::Bytes, envelope("invoice.xml", Form::Pkcs7Der), Outcome::EnvelopeInvoice, false, false},
        {"finisceconpunto.", Source::Bytes, envelope("invoice.xml", Form::Base64Lines76), Outcome::EnvelopeInvoice, true, false},
        {"ansi.p7m", Source::Bytes, envelope("invoice-windows-1252.xml", Form::CmsStreamed), Outcome::EnvelopeInvoice, false, true},
        {"ansi64.p7m", Source::Bytes, envelope("invoice-windows-1252.xml", Form::Base64Lines64), Outcome::EnvelopeInvoice, true, true},
        // Content is not checked for FatturaElettronica on this road.
        {"ordine.p7m", Source::Bytes, envelope("not-an-invoice.xml", Form::CmsDer), Outcome::EnvelopeInvoice, false, false},
        // A plain invoice whose extension is in capitals goes the envelope road and fails.
        {"fattura.XML", Source::Bytes, file("invoice.xml"), Outcome::EnvelopeNotXml, true, false},
        {"vuota.p7m", Source::Bytes, none, Outcome::EnvelopeNotXml, true, false},
        {"rotta.p7m", Source::Bytes, envelope("malformed.xml", Form::CmsDer), Outcome::EnvelopeNotXml, false, false},
        {"staccata.p7m", Source::Bytes, [] { return EnvelopeMaker::detached(fixture("invoice.xml")); }, Outcome::EnvelopeNotXml, true, false},
        // Base64 of the invoice itself, unsigned: there is no third attempt.
        {"nuda.p7m", Source::Bytes, [] { return fixture("invoice.xml").toBase64(); }, Outcome::EnvelopeNotXml, true, false},
        // One envelope inside another: only one layer is taken off.
        {"doppia.p7m.p7m", Source::Bytes, [] { return EnvelopeMaker::make(signedFixture("invoice.xml", Form::CmsDer), Form::CmsDer); }, Outcome::EnvelopeNotXml, false, false},
        {"assente.p7m", Source::Missing, none, Outcome::EnvelopeUnreadable, false, false},
        {"cartella", Source::Directory, none, Outcome::EnvelopeUnreadable, false, false},
        {"tubo.p7m", Source::Pipe, none, Outcome::EnvelopeUnreadable, false, false},
    };

    // All cases share one folder and use distinct names, so "cartella" and "cartella.xml" are
    // separate entries and no case meets another's file.
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // Only Bytes writes content. Missing leaves the path absent, and Directory and Pipe create
        // that object, ending the test at once if creation fails.
        if (c.source == Source::Bytes) {
            folder.write(name, c.bytes());
        } else if (c.source == Source::Directory) {
            ASSERT_TRUE(QDir(folder.path()).mkdir(name));
        } else if (c.source == Source::Pipe) {
            // mkfifo creates a named pipe readable and writable only by the owner (mode 0600); a
            // return of 0 means it was created.
            ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath(name)).constData(), 0600), 0);
        }

        const InvoiceDecoder::Result r = InvoiceDecoder::decodeFile(folder.filePath(name));
        // Outcomes are compared by name and followed by the decoder's error text, so a mismatch
        // shows both outcomes and the message.
        EXPECT_STREQ(outcomeName(r.outcome), outcomeName(c.outcome)) << qPrintable(r.error);
        // The result carries the file name it was given for every outcome, a missing file
        // included.
        EXPECT_EQ(r.name, name);
        EXPECT_EQ(r.base64Fallback, c.base64Fallback);
        EXPECT_EQ(r.windows1252, c.windows1252);
        const bool parsed = c.outcome == Outcome::XmlInvoice || c.outcome == Outcome::EnvelopeInvoice;
        // A tree is expected for the two invoice outcomes and for no other outcome.
        EXPECT_EQ(r.document != nullptr, parsed);
        // Error text is expected only for the three failing outcomes; TimeStampReceipt and
        // XmlNotInvoice carry none.
        const bool explained = c.outcome == Outcome::XmlUnreadable
                               || c.outcome == Outcome::EnvelopeUnreadable
                               || c.outcome == Outcome::EnvelopeNotXml;
        EXPECT_EQ(!r.error.isEmpty(), explained) << qPrintable(r.error);
        // Streamed for the import, without a tree: the same road and the same outcome.
        const InvoiceDecoder::Result streamed =
            InvoiceDecoder::streamFile(folder.filePath(name), [](const _xmlNode &, int) { return true; });
        // The node callback returns true for every node it is handed, so the streamed walk runs to
        // the end and must reach the same outcome and flags as decodeFile.
        EXPECT_STREQ(outcomeName(streamed.outcome), outcomeName(c.outcome)) << qPrintable(streamed.error);
        EXPECT_EQ(streamed.base64Fallback, c.base64Fallback);
        EXPECT_EQ(streamed.windows1252, c.windows1252);
        // A streamed result never holds a document, whatever the outcome.
        EXPECT_FALSE(streamed.document);
        EXPECT_EQ(!streamed.error.isEmpty(), explained) << qPrintable(streamed.error);
    }
}

TEST_F(DecodingTest, Windows1252ContentKeepsItsLettersAndNamesUtf8)
{
    // Besides accented letters, the text holds the euro sign, curly quotes and an en dash, which a
    // Windows-1252 file stores in its 0x80–0x9F range.
    const QString description = QStringLiteral(
        "Caff\u00e8 gi\u00e0 tostato, pi\u00f9 ceci e noci \u2019bio\u2019 \u2013 prezzo in \u20ac");
    // One binary form and one base64 form, so the conversion is checked both with and without the
    // base64 fallback.
    for (const Form form : {Form::CmsDer, Form::Base64OneLine}) {
        const InvoiceDecoder::Result r =
            decode(QStringLiteral("ansi.p7m"), signedFixture("invoice-windows-1252.xml", form));
        ASSERT_EQ(r.outcome, Outcome::EnvelopeInvoice) << qPrintable(r.error);
        EXPECT_EQ(textOf(*r.document, "string(//Descrizione)"), description);
        // The tree reports UTF-8 and its serialised text no longer names windows-1252, so the
        // declaration was rewritten together with the bytes.
        EXPECT_STREQ(reinterpret_cast<const char *>(r.document->handle()->encoding), "UTF-8");
        const QByteArray text = DocumentText::of(*r.document);
        EXPECT_FALSE(text.contains("windows-1252"));
        EXPECT_TRUE(text.contains(description.toUtf8()));
    }
}

TEST(EncodingRuleTest, ConvertsOnlyOnTheExactLowerCaseName)
{
    // Every spelling of the name is replaced once the lower-case one was found, and bytes
    // the code page leaves undefined survive as their own code points.
    const QByteArray ansi = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                            "<a>\x80 \xe8 \x81 \x9d <!-- Windows-1252 WINDOWS-1252 --></a>";
    // Here 0x80 becomes E2 82 AC and 0xE8 becomes C3 A8, while 0x81 and 0x9D become C2 81 and C2
    // 9D, the same code points written in UTF-8.
    const InvoiceDecoder::Encoded converted = InvoiceDecoder::applyEncodingRule(ansi);
    EXPECT_TRUE(converted.windows1252);
    EXPECT_EQ(converted.utf8, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                         "<a>\xe2\x82\xac \xc3\xa8 \xc2\x81 \xc2\x9d <!-- UTF-8 UTF-8 --></a>"));

    // Any capital letter in the name and the bytes go through untouched, invalid UTF-8 included.
    const QByteArray capital = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><a>\xe8\x80</a>";
    // With a capital letter in the name, the flag stays false and the output equals the input byte
    // for byte, so the invalid pair E8 80 is left for the parser to judge.
    const InvoiceDecoder::Encoded kept = InvoiceDecoder::applyEncodingRule(capital);
    EXPECT_FALSE(kept.windows1252);
    EXPECT_EQ(kept.utf8, capital);
}

TEST(EnvelopeContentTest, StreamedEnvelopeWithChunkedContent)
{
    // Streaming signers write long content as a constructed octet string of several chunks.
    QByteArray invoice = fixture(QStringLiteral("invoice.xml"));
    // The appended comment of about 40000 bytes makes the content long enough for the streamed
    // form to split it into several chunks.
    invoice.append("<!-- " + QByteArray(40000, 'x') + " -->\n");
    const QByteArray envelope = EnvelopeMaker::make(invoice, Form::CmsStreamed);
    // These two byte-pattern checks confirm that EnvelopeMaker produced the streamed, chunked
    // encoding; without them the test could pass without any chunks to rejoin.
    ASSERT_TRUE(envelope.startsWith(QByteArray::fromHex("3080")));
    ASSERT_TRUE(envelope.contains(QByteArray::fromHex("a0802480")));
    // The chunks must be joined back to exactly the original bytes, found in the binary read
    // without the base64 fallback.
    const InvoiceDecoder::Content content = InvoiceDecoder::envelopeContent(envelope);
    EXPECT_FALSE(content.base64Fallback);
    EXPECT_EQ(content.bytes, invoice);
}

// ---------------------------------------------------------------------------------------
// The published examples, plain and in every envelope form.

TEST_F(DecodingTest, PublishedExamplesDecodePlainAndInEveryEnvelope)
{
    // An empty samples path means the published examples are absent, and the test is skipped
    // rather than failed.
    const QString samples = TestPaths::samplesDir();
    if (samples.isEmpty())
        GTEST_SKIP() << "published examples not available";
    const QStringList names = QDir(samples).entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(qPrintable(name));
        const QString path = QDir(samples).filePath(name);
        const InvoiceDecoder::Result plain = InvoiceDecoder::decodeFile(path);
        // Receipts are recognised by name before any other check and are then left out, since
        // nothing of theirs is parsed.
        if (InvoiceDecoder::isTimeStampReceipt(name)) {
            EXPECT_EQ(plain.outcome, Outcome::TimeStampReceipt);
            continue;
        }
        ASSERT_EQ(plain.outcome, Outcome::XmlInvoice) << qPrintable(plain.error);
        // The serialised plain tree is the reference that every envelope form must reproduce
        // exactly.
        const QByteArray expected = DocumentText::of(*plain.document);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Every form EnvelopeMaker knows wraps the raw file bytes, and the ".p7m" suffix sends
        // each one down the envelope road.
        for (const EnvelopeMaker::NamedForm &form : EnvelopeMaker::allForms()) {
            SCOPED_TRACE(form.name);
            const InvoiceDecoder::Result r =
                decode(name + QStringLiteral(".p7m"), EnvelopeMaker::make(bytes, form.form));
            ASSERT_EQ(r.outcome, Outcome::EnvelopeInvoice) << qPrintable(r.error);
            EXPECT_EQ(DocumentText::of(*r.document), expected);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Hostile files.

TEST_F(DecodingTest, ExternalEntitiesAreNeverRead)
{
    // Each fixture is decoded twice: in place from the data folder, and wrapped in an envelope
    // from the working folder that SetUp filled.
    for (const char *name : {"xxe-entity.xml", "xxe-dtd.xml"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixture(QString::fromUtf8(name));
        const QList<InvoiceDecoder::Result> results = {
            InvoiceDecoder::decodeFile(TestPaths::sourceDir() + "/tests/data/decoding/" + name),
            decode(QStringLiteral("xxe.p7m"), EnvelopeMaker::make(bytes, Form::CmsDer)),
        };
        for (const InvoiceDecoder::Result &r : results) {
            // These files must still parse to a tree; the checks then require that the marker text
            // appears neither in the serialised tree nor in the root's string value.
            ASSERT_TRUE(r.document) << qPrintable(r.error);
            EXPECT_FALSE(DocumentText::of(*r.document).contains("SEGRETO"));
            EXPECT_FALSE(textOf(*r.document, "string(/*)").contains(QStringLiteral("SEGRETO")));
        }
    }
}

TEST_F(DecodingTest, EntityAmplificationIsRefused)
{
    // A large entity referenced many times: small on disk, gigabytes once expanded.
    QByteArray quadratic = "<?xml version=\"1.0\"?>\n<!DOCTYPE p:FatturaElettronica "
                           "[<!ENTITY a \"" + QByteArray(20000, 'a') + "\">]>\n"
                           "<p:FatturaElettronica xmlns:p=\"urn:x\"><Descrizione>";
    for (int i = 0; i < 20000; ++i)
        quadratic += "&a;";
    quadratic += "</Descrizione></p:FatturaElettronica>";
    QByteArray inAttribute = quadratic;
    // The same references moved into a note attribute, so expansion inside attribute values is
    // covered too.
    inAttribute.replace("<Descrizione>", "<Descrizione note=\"").replace("</Descrizione>", "\"/>");

    const QList<std::pair<const char *, QByteArray>> hostile = {
        {"billion-laughs", fixture(QStringLiteral("billion-laughs.xml"))},
        {"quadratic", quadratic},
        {"quadratic-attribute", inAttribute},
    };
    for (const auto &[label, bytes] : hostile) {
        SCOPED_TRACE(label);
        // The plain road must give XmlUnreadable with an error message, and the same bytes in an
        // envelope must give EnvelopeNotXml.
        const InvoiceDecoder::Result plain = decode(QStringLiteral("bomba.xml"), bytes);
        EXPECT_EQ(plain.outcome, Outcome::XmlUnreadable);
        EXPECT_FALSE(plain.error.isEmpty());
        const InvoiceDecoder::Result envelope =
            decode(QStringLiteral("bomba.p7m"), EnvelopeMaker::make(bytes, Form::CmsDer));
        EXPECT_EQ(envelope.outcome, Outcome::EnvelopeNotXml);
    }
}

// Decodes the plain invoice fixture under a plain-road name and checks that its script markup
// stays text.
TEST_F(DecodingTest, MarkupInTextStaysText)
{
    const InvoiceDecoder::Result r = decode(QStringLiteral("script.xml"), fixture(QStringLiteral("invoice.xml")));
    ASSERT_EQ(r.outcome, Outcome::XmlInvoice) << qPrintable(r.error);
    // No script element exists in the tree; the markup is only the text of the two Descrizione
    // elements.
    EXPECT_EQ(textOf(*r.document, "string(count(//script))"), QStringLiteral("0"));
    EXPECT_EQ(textOf(*r.document, "string(//DettaglioLinee[1]/Descrizione)"),
              QStringLiteral("<script>alert('x')</script> quaderni"));
    EXPECT_EQ(textOf(*r.document, "string(//DettaglioLinee[2]/Descrizione)"),
              QStringLiteral("<script>alert('y')</script> penne"));
    // Serialising escapes the markup again, so the raw opening tag never appears in the output.
    EXPECT_FALSE(DocumentText::of(*r.document).contains("<script>alert('x')"));
}

TEST_F(DecodingTest, LargeRandomEnvelopeIsNotXml)
{
    // 50 MiB of random 32-bit words from a fixed seed, so every run decodes the same bytes; the
    // size divides by 4, so every byte is filled.
    QByteArray noise(50 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(20190307);
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const InvoiceDecoder::Result r = decode(QStringLiteral("rumore.p7m"), noise);
    EXPECT_EQ(r.outcome, Outcome::EnvelopeNotXml);
    // Random bytes fail the binary read, so the base64 attempt is always made before the file is
    // refused.
    EXPECT_TRUE(r.base64Fallback);
    EXPECT_FALSE(r.document);
}

} // namespace

namespace {

// Each step is announced before it runs, with the result as far as it goes: the main window
// writes its log line at that moment.
TEST_F(DecodingTest, StepsAreAnnouncedInOrderBeforeTheyRun)
{
    using Step = InvoiceDecoder::Step;
    // Two fixtures: one plain UTF-8 invoice and one whose content is declared windows-1252.
    const QByteArray xml = fixture(QStringLiteral("invoice.xml"));
    const QByteArray windows1252 = fixture(QStringLiteral("invoice-windows-1252.xml"));
    // One case: the name picks the road, the steps are those expected in order, and the flag is
    // the windows1252 value the ContentEncoding announcement must carry.
    struct Case {
        QString name;
        QByteArray bytes;
        QList<Step> steps;
        bool windows1252AtEncoding;
    };
    // A plain file announces only CheckingXml. A binary envelope announces OpeningEnvelope and
    // then ContentEncoding. A base64 envelope inserts Base64Fallback between them, and the empty
    // .p7m file announces all three although it ends without content.
    const Case cases[] = {
        {QStringLiteral("a.xml"), xml, {Step::CheckingXml}, false},
        {QStringLiteral("b.p7m"), EnvelopeMaker::make(xml, Form::CmsDer), {Step::OpeningEnvelope, Step::ContentEncoding}, false},
        {QStringLiteral("c.p7m"), EnvelopeMaker::make(windows1252, Form::Base64OneLine),
         {Step::OpeningEnvelope, Step::Base64Fallback, Step::ContentEncoding}, true},
        {QStringLiteral("d.p7m"), QByteArray(), {Step::OpeningEnvelope, Step::Base64Fallback, Step::ContentEncoding}, false},
    };
    for (const Case &c : cases) {
        folder.write(c.name, c.bytes);
        QList<Step> seen;
        bool windows1252Seen = false;
        // The callback gets each step with the result so far; the windows1252 flag is read at
        // ContentEncoding, so the flag must already be set when that step is announced.
        InvoiceDecoder::decodeFile(folder.filePath(c.name), [&](Step step, const InvoiceDecoder::Result &soFar) {
            seen.append(step);
            if (step == Step::ContentEncoding)
                windows1252Seen = soFar.windows1252;
            // No announcement ever carries a parsed document, since each one comes before its step
            // runs.
            EXPECT_FALSE(soFar.document) << c.name.toStdString();
        });
        EXPECT_EQ(seen, c.steps) << c.name.toStdString();
        EXPECT_EQ(windows1252Seen, c.windows1252AtEncoding) << c.name.toStdString();
    }
}

} // namespace
