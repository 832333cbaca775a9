// The import streams each file and gathers its fields as it goes; the answers must be those
// of the viewer's whole tree of the same file: the same outcome and message, and the four
// values the fixed queries find in that tree.

#include "archive/EntryReading.h"
#include "archive/InvoiceConversion.h"
#include "archive/InvoiceFields.h"
#include "browser/InvoiceDecoder.h"
#include "tests/support/EnvelopeMaker.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TreeInvoiceFields.h"
#include "xml/XmlDocument.h"
#include "xml/XmlLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// The import's outcome for what the viewer's decoding gave.
InvoiceConversion::Outcome outcomeOf(InvoiceDecoder::Outcome decoded)
{
    using Decoded = InvoiceDecoder::Outcome;
    using Outcome = InvoiceConversion::Outcome;
    // XmlNotInvoice and TimeStampReceipt break out of the switch, and so does any value not
    // listed, so all of them reach the final return as Refused.
    switch (decoded) {
    case Decoded::XmlInvoice:
    case Decoded::EnvelopeInvoice:
        return Outcome::Invoice;
    case Decoded::EnvelopeNotXml:
        return Outcome::EnvelopeNotXml;
    case Decoded::XmlUnreadable:
    case Decoded::EnvelopeUnreadable:
        return Outcome::Unreadable;
    case Decoded::TimeStampReceipt:
    case Decoded::XmlNotInvoice:
        break;
    }
    return Outcome::Refused;
}

// Compares the streamed reading of the file at `path` with the tree's, and gives the fields.
InvoiceFields expectStreamedAsTree(const QString &path)
{
    // The viewer's whole-tree decoding of the file, with the file-size limit from XmlLimits, is
    // the reference the streamed reading must match.
    const InvoiceDecoder::Result tree = InvoiceDecoder::decodeFile(path, {}, XmlLimits::kMaxFileBytes);
    const EntryReading streamed = EntryReading::read(path);
    // The viewer's outcome is mapped with outcomeOf before comparing, and both error texts are
    // printed on a mismatch so the failure shows which side diverged.
    EXPECT_EQ(streamed.conversion.outcome, outcomeOf(tree.outcome)) << qPrintable(tree.error)
                                                                    << qPrintable(streamed.conversion.error);
    // The message must match word for word, not only the outcome.
    EXPECT_EQ(streamed.conversion.error, tree.error);
    // Without a tree there are no expected fields, so the field checks are skipped and an empty
    // InvoiceFields is returned.
    if (!tree.document)
        return {};
    const InvoiceFields expected = TreeInvoiceFields::read(*tree.document);
    // Each of the four fields is compared on its own, so a failure names the field that differs.
    EXPECT_EQ(streamed.fields.fornitore, expected.fornitore);
    EXPECT_EQ(streamed.fields.numeroFattura, expected.numeroFattura);
    EXPECT_EQ(streamed.fields.dataFattura, expected.dataFattura);
    EXPECT_EQ(streamed.fields.cliente, expected.cliente);
    // The streamed fields are returned so a caller can check them against its own expected values
    // as well.
    return streamed.fields;
}

// Each file plain, and in a signed envelope.
void expectFolderStreamedAsTree(const QString &folder)
{
    // The envelopes are written here, not into the source folder, and go when this scratch folder
    // goes out of scope.
    QTemporaryDir scratch;
    // Only regular files ending in .xml are taken; subfolders and other files are left out.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files);
    // A missing or empty folder would otherwise pass with nothing checked.
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(qPrintable(name));
        const QString path = QDir(folder).filePath(name);
        // The plain file is checked first, then the same bytes wrapped in a CMS DER envelope under
        // the name with ".p7m" added.
        expectStreamedAsTree(path);
        QFile plain(path);
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        QFile envelope(scratch.filePath(name + QStringLiteral(".p7m")));
        ASSERT_TRUE(envelope.open(QIODevice::WriteOnly));
        envelope.write(EnvelopeMaker::make(plain.readAll(), EnvelopeMaker::Form::CmsDer));
        // The envelope is closed so its bytes are on disk before it is read back.
        envelope.close();
        expectStreamedAsTree(envelope.fileName());
    }
}

TEST(InvoiceFieldsGathererTest, FixturesGiveTheTreesAnswers)
{
    // The folders start with "/" because they are appended directly to the source directory.
    for (const char *folder : {"/tests/data/invoices", "/tests/data/decoding"}) {
        SCOPED_TRACE(folder);
        expectFolderStreamedAsTree(TestPaths::sourceDir() + QString::fromLatin1(folder));
    }
}

TEST(InvoiceFieldsGathererTest, PublishedExamplesGiveTheTreesAnswers)
{
    const QString samples = TestPaths::samplesDir();
    // An empty samples path means the published examples are not present, and the test is skipped
    // rather than failed.
    if (samples.isEmpty())
        GTEST_SKIP() << "published examples not available";
    expectFolderStreamedAsTree(samples);
}

// The paths' own rules: the first text in document order, text() taking CDATA too and never
// going into an entity reference, no namespace, only below the root.
TEST(InvoiceFieldsGathererTest, FirstValuesByThePathsRules)
{
    const QByteArray header = "<FatturaElettronicaHeader><CessionarioCommittente><DatiAnagrafici><Anagrafica>"
                              "<Denominazione>Cliente</Denominazione></Anagrafica></DatiAnagrafici>"
                              "</CessionarioCommittente>";
    auto supplier = [](const QByteArray &anagrafica) {
        return "<CedentePrestatore><DatiAnagrafici><Anagrafica>" + anagrafica
            + "</Anagrafica></DatiAnagrafici></CedentePrestatore>";
    };
    const QByteArray body = "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><Numero>1</Numero>"
                            "<Data>2019-01-01</Data></DatiGeneraliDocumento></DatiGenerali></FatturaElettronicaBody>";
    // The prolog goes before the root, the extra attributes inside the root's start tag, and the
    // extra body after the first body. Only the root carries the "p" prefix; its children are
    // unprefixed and so in no namespace unless a case adds a default one.
    auto invoice = [&](const QByteArray &anagrafica, const QByteArray &prolog = QByteArray(),
                       const QByteArray &rootAttributes = QByteArray(), const QByteArray &extraBody = QByteArray()) {
        return prolog + "<p:FatturaElettronica xmlns:p=\"urn:p\"" + rootAttributes + ">" + header + supplier(anagrafica)
            + "</FatturaElettronicaHeader>" + body + extraBody + "</p:FatturaElettronica>";
    };
    // The entity "e" is declared so that "&e;" is well formed; the expected values show that its
    // replacement text never counts as text().
    const QByteArray entity = "<!DOCTYPE p:FatturaElettronica [<!ENTITY e \"Ente\">]>";
    struct Case {
        const char *label;
        QByteArray bytes;
        std::optional<QString> fornitore;
    };
    // A "]]>" in character data where a parser fed pieces of 512 bytes after the first four
    // would find it cut in two.
    const QByteArray splitMarked = invoice("<Denominazione>@]]>SOCIETA' ALPHA SRL</Denominazione>");
    // Worked numbers: with the "@" at 400, it becomes 626 dashes at 400 to 1025, so "]]" sits at
    // 1026 and 1027 and ">" at 1028, which is 4 + 2 * 512 and the start of the third piece. This
    // needs the "@" to sit before 1026.
    const qsizetype splitAt = splitMarked.indexOf('@');
    const QByteArray splitEnd = QByteArray(splitMarked).replace(splitAt, 1, QByteArray(4 + 2 * 512 - 2 - splitAt, '-'));
    // The expected fornitore shows the rules: a Denominazione wins; otherwise Cognome and Nome are
    // joined as "Cognome Nome" only when both are found; a surname alone gives no value.
    const Case cases[] = {
        {"company", invoice("<Denominazione>Rossi S.r.l.</Denominazione>"), QStringLiteral("Rossi S.r.l.")},
        {"person", invoice("<Nome>Mario</Nome><Cognome>Rossi</Cognome>"), QStringLiteral("Rossi Mario")},
        {"surname only", invoice("<Cognome>Rossi</Cognome>"), std::nullopt},
        {"CDATA", invoice("<Denominazione><![CDATA[A & B]]></Denominazione>"), QStringLiteral("A & B")},
        {"empty CDATA", invoice("<Denominazione><![CDATA[]]>dopo</Denominazione>"), QString()},
        {"empty element", invoice("<Denominazione/><Nome>M</Nome><Cognome>R</Cognome>"), QStringLiteral("R M")},
        {"text after a comment", invoice("<Denominazione><!--x-->Dopo</Denominazione>"), QStringLiteral("Dopo")},
        {"text around a child", invoice("<Denominazione><b>dentro</b>fuori</Denominazione>"), QStringLiteral("fuori")},
        {"only a child's text", invoice("<Denominazione><b>dentro</b></Denominazione><Nome>M</Nome><Cognome>R</Cognome>"),
         QStringLiteral("R M")},
        {"character references", invoice("<Denominazione>A&#38;B&#13;&#10;C</Denominazione>"), QStringLiteral("A&B\r\nC")},
        {"entity reference first", invoice("<Denominazione>&e; S.p.A.</Denominazione>", entity),
         QStringLiteral(" S.p.A.")},
        {"entity reference only", invoice("<Denominazione>&e;</Denominazione><Nome>M</Nome><Cognome>R</Cognome>", entity),
         QStringLiteral("R M")},
        {"second Anagrafica", invoice("</Anagrafica><Anagrafica><Denominazione>Seconda</Denominazione>"),
         QStringLiteral("Seconda")},
        {"first of two", invoice("<Denominazione>Prima</Denominazione><Denominazione>Seconda</Denominazione>"),
         QStringLiteral("Prima")},
        {"default namespace", invoice("<Denominazione>X</Denominazione>", QByteArray(), " xmlns=\"urn:d\""),
         std::nullopt},
        {"namespaced name", invoice("<q:Denominazione xmlns:q=\"urn:q\">X</q:Denominazione>"), std::nullopt},
        {"namespace undeclared again", invoice("<Denominazione xmlns=\"\">X</Denominazione>", QByteArray(), " xmlns=\"urn:d\""),
         std::nullopt},
        {"CDATA with a line end", invoice("<Denominazione><![CDATA[A\r\nB]]></Denominazione>"), QStringLiteral("A\nB")},
        {"CDATA end in character data across a cut", splitEnd, std::nullopt},
        {"undeclared schema prefix", invoice("<Denominazione>X</Denominazione>", QByteArray(), " xsi:schemaLocation=\"urn:p p.xsd\""),
         QStringLiteral("X")},
        {"whitespace", invoice("<Denominazione>\n  </Denominazione>"), QStringLiteral("\n  ")},
        {"second body", invoice("<Denominazione>X</Denominazione>", QByteArray(), QByteArray(), body), QStringLiteral("X")},
        {"comments and instructions around", invoice("<!--c--><Denominazione><?pi x?>X</Denominazione>",
                                                     "<?xml version=\"1.0\"?><!--prima-->"),
         QStringLiteral("X")},
    };
    // A single file name is reused for every case, truncated on each write so no bytes from a
    // longer earlier case remain.
    QTemporaryDir folder;
    // Three NUL bytes are appended after the root's end tag in the cases below.
    const QByteArray nul(3, '\0');
    // The second case pads the body with 70,000 bytes, so the NUL bytes come long after the
    // supplier's text is read.
    const Case afterNul[] = {
        // The whole text ends at a NUL byte after the root element, short or long.
        {"NUL bytes after the root", invoice("<Denominazione>X</Denominazione>") + nul, QStringLiteral("X")},
        {"NUL bytes after a long invoice",
         invoice("<Denominazione>X</Denominazione>", QByteArray(), QByteArray(), "<a>" + QByteArray(70000, 'y') + "</a>") + nul,
         QStringLiteral("X")},
    };
    // Both tables are run through the same loop.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(afterNul), std::end(afterNul));
    for (const Case &c : all) {
        SCOPED_TRACE(c.label);
        const QString path = folder.filePath(QStringLiteral("fattura.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // Each case must first agree with the tree reading; only then is the supplier checked
        // against the value the table expects.
        const InvoiceFields fields = expectStreamedAsTree(path);
        EXPECT_EQ(fields.fornitore, c.fornitore);
    }
}

} // namespace
