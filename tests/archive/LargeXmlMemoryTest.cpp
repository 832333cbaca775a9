// Memory on large XML files, measured the way the user meets it: the peak resident size
// (VmHWM) of a process of its own that opens one file the way the viewer does, or imports a
// folder, above that process's peak before it starts. The files are 95 MB of small elements,
// "<a><b>1</b><c>x</c></a>" over and over, whose whole tree would take some 35 times that.
//
// Each case runs in a child: this same program, running only the disabled test below, told
// what to do through the environment.

#include "archive/ImportWorker.h"
#include "browser/InvoiceDecoder.h"
#include "browser/InvoicePage.h"
#include "browser/Stylesheets.h"
#include "tests/support/InvoiceBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char kChildCase[] = "CARTEGGIARIA_LARGE_XML_CASE";
const char kChildPath[] = "CARTEGGIARIA_LARGE_XML_PATH";

constexpr qint64 kKilobytesPerGigabyte = 1000 * 1000 * 1000 / 1024;

// The peak resident size of this process so far, in kilobytes.
qint64 peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// About 95 MB of small elements below a root of the given name.
void writeLargeXml(const QString &path, const QByteArray &root)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray element = "<a><b>1</b><c>x</c></a>";
    QByteArray chunk;
    for (int i = 0; i < 40000; ++i)
        chunk += element;
    file.write("<" + root + ">");
    for (int i = 0; i < 99; ++i)
        ASSERT_EQ(file.write(chunk), chunk.size());
    file.write("</" + root + ">");
}

struct ChildOutcome {
    bool ran = false;
    qint64 idleKilobytes = 0;
    qint64 aboveIdleKilobytes = 0;
    QString result;
};

ChildOutcome runChild(const char *which, const QString &path)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildCase), QString::fromLatin1(which));
    environment.insert(QString::fromLatin1(kChildPath), path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=*DISABLED_Child")});
    child.waitForFinished(-1);
    ChildOutcome outcome;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("PEAK "))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 4)
            break;
        outcome.ran = child.exitCode() == 0;
        outcome.idleKilobytes = fields.at(1).toLongLong();
        outcome.aboveIdleKilobytes = fields.at(2).toLongLong() - outcome.idleKilobytes;
        outcome.result = QString::fromUtf8(line.mid(fields.at(0).size() + fields.at(1).size() + fields.at(2).size() + 3));
    }
    std::printf("%s: idle %lld KiB, +%lld KiB (%s)\n", which, static_cast<long long>(outcome.idleKilobytes),
                static_cast<long long>(outcome.aboveIdleKilobytes), qPrintable(outcome.result));
    return outcome;
}

const char *outcomeName(InvoiceDecoder::Outcome outcome)
{
    switch (outcome) {
    case InvoiceDecoder::Outcome::XmlInvoice:
        return "invoice";
    case InvoiceDecoder::Outcome::XmlUnreadable:
        return "unreadable";
    case InvoiceDecoder::Outcome::XmlNotInvoice:
        return "not-invoice";
    default:
        return "other";
    }
}

class LargeXmlMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.isValid()); }

    QString path(const QString &name) const { return m_scratch.filePath(name); }

    QTemporaryDir m_scratch;
};

TEST_F(LargeXmlMemoryTest, ViewerRefusesALargeFileThatIsNoInvoiceWithoutItsTree)
{
    writeLargeXml(path(QStringLiteral("grande.xml")), "r");
    const ChildOutcome outcome = runChild("viewer", path(QStringLiteral("grande.xml")));
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.result, QStringLiteral("not-invoice"));
    EXPECT_LE(outcome.aboveIdleKilobytes, 1 * kKilobytesPerGigabyte);
}

TEST_F(LargeXmlMemoryTest, ViewerShowsOrRefusesALargeFileUnderAnInvoiceRootWithinItsBudget)
{
    writeLargeXml(path(QStringLiteral("grande.xml")), "FatturaElettronica");
    const ChildOutcome outcome = runChild("viewer", path(QStringLiteral("grande.xml")));
    ASSERT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.result == QStringLiteral("invoice") || outcome.result == QStringLiteral("unreadable"))
        << outcome.result.toStdString();
    EXPECT_LE(outcome.aboveIdleKilobytes, 2 * kKilobytesPerGigabyte);
}

TEST_F(LargeXmlMemoryTest, ImportOfAFolderWithTwoLargeFilesFailsNamingOne)
{
    const QString folder = path(QStringLiteral("cartella"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *name : {"a-fattura.xml", "c-fattura.xml", "d-fattura.xml"}) {
        QFile invoice(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(invoice.open(QIODevice::WriteOnly));
        invoice.write(InvoiceBuilder::xml(InvoiceBuilder::Invoice()));
    }
    writeLargeXml(folder + QStringLiteral("/b-grande-1.xml"), "r");
    writeLargeXml(folder + QStringLiteral("/b-grande-2.xml"), "FatturaElettronica");
    const ChildOutcome outcome = runChild("import", folder);
    ASSERT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.result == QStringLiteral("b-grande-1.xml") || outcome.result == QStringLiteral("b-grande-2.xml"))
        << outcome.result.toStdString();
    EXPECT_LE(outcome.aboveIdleKilobytes, 1 * kKilobytesPerGigabyte);
}

// The child's part: one case, then a line "PEAK <idle> <after> <result>".
TEST(LargeXmlMemoryChild, DISABLED_Child)
{
    const QByteArray which = qgetenv(kChildCase);
    const QString path = qEnvironmentVariable(kChildPath);
    ASSERT_FALSE(which.isEmpty());
    const qint64 idle = peakKilobytes();
    QString result;
    if (which == "viewer") {
        const InvoiceDecoder::Result decoded = InvoiceDecoder::decodeFile(path);
        result = QString::fromLatin1(outcomeName(decoded.outcome));
        // An invoice is shown: rendered with the first stylesheet, as a load does.
        if (decoded.document) {
            InvoicePage page;
            page.render(*decoded.document, Stylesheets::text(QStringLiteral("Standard")));
        }
    } else {
        ImportWorker worker([](const QStringList &) {});
        worker.thread_importaFatture_Run(path);
        const ImportReport report = worker.report();
        result = report.tuttoImportatoCorrettamente ? QStringLiteral("imported") : report.fileSbagliato;
    }
    std::printf("PEAK %lld %lld %s\n", static_cast<long long>(idle), static_cast<long long>(peakKilobytes()),
                qPrintable(result));
}

} // namespace
