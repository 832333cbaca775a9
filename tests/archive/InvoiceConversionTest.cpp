#include "archive/InvoiceConversion.h"

#include "tests/support/EnvelopeMaker.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <functional>

using Outcome = InvoiceConversion::Outcome;
using EnvelopeMaker::Form;

namespace {

const QString kLog = QStringLiteral("preferenzeWindow.convertiFatturaInStringa - ");

QByteArray fixture(const char *name)
{
    const QByteArray bytes = TestPaths::sourceFile(QStringLiteral("tests/data/decoding/") + QString::fromUtf8(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}

// The conversion as the import runs it, the nodes going nowhere.
InvoiceConversion::Result convert(const QString &path)
{
    return InvoiceConversion::convertiFatturaInStringa(path, [](const _xmlNode &, int) { return true; });
}

struct ConversionCase {
    const char *name;
    std::function<QByteArray()> bytes; // null: the entry is a folder
    Outcome outcome;
    // The log lines after the prefix; "%n" stands for the entry's name, "*" for any ending.
    QStringList lines;
};

QStringList expectedLines(const ConversionCase &c)
{
    QStringList lines;
    for (QString line : c.lines)
        lines.append(kLog + line.replace(QStringLiteral("%n"), QString::fromUtf8(c.name)));
    return lines;
}

// Each way an entry can go, with the log lines it leaves, in order.
TEST(InvoiceConversionTest, OutcomesAndLogLines)
{
    const QString xmlCheck = QStringLiteral("Controllo se il documento è una fattura...");
    const QList<ConversionCase> cases = {
        {"fattura.xml", [] { return fixture("invoice.xml"); }, Outcome::Invoice, {xmlCheck}},
        {"ordine.xml", [] { return fixture("not-an-invoice.xml"); }, Outcome::Refused,
         {xmlCheck, QStringLiteral("Questo (%n) è un file XML ma non una fattura")}},
        {"rotta.xml", [] { return fixture("malformed.xml"); }, Outcome::Unreadable, {xmlCheck}},
        {"citata.xml", [] { return fixture("mention-in-comment.xml"); }, Outcome::Invoice, {xmlCheck}},
        {"fattura.p7m", [] { return EnvelopeMaker::make(fixture("invoice.xml"), Form::CmsDer); }, Outcome::Invoice,
         {QStringLiteral("Doc. %n P7M"), QStringLiteral("Doc. %n P7M con encoding UTF-8")}},
        {"base64.p7m", [] { return EnvelopeMaker::make(fixture("invoice.xml"), Form::Base64Lines76); }, Outcome::Invoice,
         {QStringLiteral("Doc. %n P7M"), QStringLiteral("Doc. %n P7M CRIPTATO BASE64 (!)"),
          QStringLiteral("Doc. %n P7M con encoding UTF-8")}},
        {"ansi.p7m", [] { return EnvelopeMaker::make(fixture("invoice-windows-1252.xml"), Form::CmsStreamed); },
         Outcome::Invoice, {QStringLiteral("Doc. %n P7M"), QStringLiteral("Doc. %n P7M con encoding Windows-1252")}},
        {"rotta.p7m", [] { return EnvelopeMaker::make(fixture("malformed.xml"), Form::CmsDer); }, Outcome::EnvelopeNotXml,
         {QStringLiteral("Doc. %n P7M"), QStringLiteral("Doc. %n P7M con encoding UTF-8"), QStringLiteral("Doc. %n ERRORE XML: *")}},
        // Capitals make an envelope of a plain XML file: nothing comes out of it, and nothing parses.
        {"maiuscola.XML", [] { return fixture("invoice.xml"); }, Outcome::EnvelopeNotXml,
         {QStringLiteral("Doc. %n P7M"), QStringLiteral("Doc. %n P7M CRIPTATO BASE64 (!)"),
          QStringLiteral("Doc. %n P7M con encoding UTF-8"), QStringLiteral("Doc. %n ERRORE XML: *")}},
        {"senzaestensione", [] { return EnvelopeMaker::make(fixture("invoice.xml"), Form::Pkcs7Der); }, Outcome::Invoice,
         {QStringLiteral("Doc. %n P7M"), QStringLiteral("Doc. %n P7M con encoding UTF-8")}},
        {"troncata.p7m", [] { return EnvelopeMaker::make(fixture("invoice.xml"), Form::CmsDer).left(300); },
         Outcome::EnvelopeNotXml,
         {QStringLiteral("Doc. %n P7M"), QStringLiteral("Doc. %n P7M CRIPTATO BASE64 (!)"),
          QStringLiteral("Doc. %n P7M con encoding UTF-8"), QStringLiteral("Doc. %n ERRORE XML: *")}},
        // Latin-1 text declared UTF-8: the parser's message runs over two lines of its own.
        {"latino.p7m",
         [] {
             return EnvelopeMaker::make("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica "
                                        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
                                        "<Denominazione>Citt\xe0 di Castello</Denominazione></p:FatturaElettronica>",
                                        Form::CmsDer);
         },
         Outcome::EnvelopeNotXml,
         {QStringLiteral("Doc. %n P7M"), QStringLiteral("Doc. %n P7M con encoding UTF-8"), QStringLiteral("Doc. %n ERRORE XML: *")}},
        {"IT01_11111_mt_001.xml", [] { return fixture("invoice.xml"); }, Outcome::Refused, {}},
        {"cartella.xml", nullptr, Outcome::Unreadable, {xmlCheck}},
        {"cartella.p7m", nullptr, Outcome::Unreadable, {QStringLiteral("Doc. %n P7M")}},
    };

    QTemporaryDir folder;
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromUtf8(c.name));
        if (c.bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes());
        } else {
            ASSERT_TRUE(QDir().mkdir(path));
        }
        const InvoiceConversion::Result result = convert(path);
        EXPECT_EQ(result.outcome, c.outcome);
        const QStringList expected = expectedLines(c);
        ASSERT_EQ(result.logLines.size(), expected.size()) << result.logLines.join(QLatin1Char('\n')).toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Each entry is one line of the log, whatever the file or the parser put in it.
            EXPECT_FALSE(result.logLines.at(i).contains(QLatin1Char('\n')) || result.logLines.at(i).contains(QLatin1Char('\r')))
                << result.logLines.at(i).toStdString();
            if (expected.at(i).endsWith(QLatin1Char('*'))) {
                EXPECT_TRUE(result.logLines.at(i).startsWith(expected.at(i).chopped(1))) << result.logLines.at(i).toStdString();
                // The parser's message follows the fixed text.
                EXPECT_GT(result.logLines.at(i).size(), expected.at(i).size());
            } else {
                EXPECT_EQ(result.logLines.at(i), expected.at(i));
            }
        }
    }
}

TEST(InvoiceConversionTest, Windows1252EnvelopeKeepsItsAccentedLetters)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ansi.p7m"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EnvelopeMaker::make(fixture("invoice-windows-1252.xml"), Form::CmsDer));
    file.close();
    // Read as Windows-1252 and declared so, the text would come out right; converted to UTF-8
    // and still declared Windows-1252, it would come out in pairs of wrong letters.
    QString text;
    const InvoiceConversion::Result result = InvoiceConversion::convertiFatturaInStringa(path, [&text](const _xmlNode &node, int) {
        if (node.type == XML_TEXT_NODE)
            text += QString::fromUtf8(reinterpret_cast<const char *>(node.content));
        return true;
    });
    ASSERT_EQ(result.outcome, Outcome::Invoice);
    EXPECT_TRUE(text.contains(QStringLiteral("Caffè già"))) << text.toStdString();
    EXPECT_TRUE(result.logLines.last().endsWith(QStringLiteral(" P7M con encoding Windows-1252")));
}

// A file listed by the import and gone when its turn comes.
TEST(InvoiceConversionTest, RemovedFileIsUnreadable)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sparita.p7m"));
    const InvoiceConversion::Result result = convert(path);
    EXPECT_EQ(result.outcome, Outcome::Unreadable);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(result.logLines, QStringList{kLog + QStringLiteral("Doc. sparita.p7m P7M")});
}

} // namespace
