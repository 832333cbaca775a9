// Memory and time on large and hostile XML files, measured the way the user meets them: the
// peak resident size (VmHWM) of the program, its main window open on the manual, while it opens
// one file through the main window's "Carica fattura" or imports a folder through the
// preferences' "Aggiorna database", above its peak before, and how long the windows took to
// answer. The large files are 95 MB: of small elements, "<a><b>1</b><c>x</c></a>" over and
// over, whose whole tree would take some 35 times that; of an invoice's detail lines; or of a
// document type's content models. The view's pages are drawn by a process of the web engine's
// own, which the peak leaves out.
//
// Each case runs in a child: this same program, running only the disabled test below, told
// what to do through the environment. It answers with its peaks, how long the windows took and
// what they said, and after an import the archive's rows. A child that runs far past its case's
// time, or grows far past its case's memory, is stopped: the case fails, and neither the
// suite nor the machine is held up by it.

#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/messageWindow.h"
#include "archive/preferenzeWindow.h"
#include "browser/mainWindow.h"
#include "platform/DialogSeam.h"
#include "platform/SqliteDatabase.h"
#include "tests/support/AppOutput.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/InvoiceBuilder.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waiting.h"
#include "tests/support/WorkingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include <sys/prctl.h>

// Readable failure output for texts, line ends shown.
void PrintTo(const QString &text, std::ostream *out)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    *out << '"' << shown.toStdString() << '"';
}

namespace {

const char kChildCase[] = "CARTEGGIARIA_LARGE_XML_CASE";
const char kChildPath[] = "CARTEGGIARIA_LARGE_XML_PATH";

constexpr qint64 kKilobytesPerGigabyte = 1000 * 1000 * 1000 / 1024;

// The peak resident size of a process so far, in kilobytes, from its status file.
qint64 peakKilobytes(const QString &status = QStringLiteral("/proc/self/status"))
{
    QFile file(status);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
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

// A plain invoice whose root start tag carries the given attributes besides its own.
QByteArray invoiceWithRootAttributes(const QByteArray &attributes)
{
    QByteArray bytes = InvoiceBuilder::xml(InvoiceBuilder::Invoice());
    const QByteArray own = "versione=\"FPR12\"";
    return bytes.replace(own, own + attributes);
}

// An invoice of about 95 MB, its size in its detail lines: below the import's 100 MiB limit.
QByteArray largeInvoice()
{
    InvoiceBuilder::Invoice invoice;
    invoice.lines = 333000;
    return InvoiceBuilder::xml(invoice);
}

// "<!ELEMENT name (a|a|...|a)*>", of about the given size: a content model of that many choices.
QByteArray elementDeclaration(const QByteArray &name, qint64 size)
{
    const QByteArray head = "<!ELEMENT " + name + " (a";
    return head + QByteArray("|a").repeated((size - head.size() - 4) / 2) + ")*>\n";
}

// The invoice with a document type declaration of the given declarations.
QByteArray invoiceWithDocumentType(const QByteArray &declarations)
{
    QByteArray bytes = InvoiceBuilder::xml(InvoiceBuilder::Invoice());
    return bytes.insert(bytes.indexOf('\n') + 1, "<!DOCTYPE p:FatturaElettronica [\n" + declarations + "]>\n");
}

// A plain invoice whose supplier is named by the given text, written into the XML as it is.
QByteArray invoiceWithSupplierXml(const std::function<QByteArray(qsizetype at)> &supplier)
{
    const QByteArray placeholder = "@@FORNITORE@@";
    InvoiceBuilder::Invoice invoice;
    invoice.fornitore = InvoiceBuilder::company(QString::fromLatin1(placeholder));
    QByteArray bytes = InvoiceBuilder::xml(invoice);
    const qsizetype at = bytes.indexOf(placeholder);
    return bytes.replace(at, placeholder.size(), supplier(at));
}

// ---- The viewer's files ----

// Attributes on the invoice's root: 80,000 make about 869 KB.
void writeManyAttributes(const QString &path, int count)
{
    QByteArray attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    writeFile(path, invoiceWithRootAttributes(attributes));
}

void writeManyNamespaces(const QString &path)
{
    // 200,000 namespace declarations on the invoice's root: about 5 MB.
    QByteArray declarations;
    for (int i = 0; i < 200000; ++i)
        declarations += " xmlns:n" + QByteArray::number(i) + "=\"urn:n" + QByteArray::number(i) + '"';
    writeFile(path, invoiceWithRootAttributes(declarations));
}

void writeLongContentModels(const QString &path)
{
    // 23 declarations of 4 MiB each, some 95 MB, and an empty root.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE x [\n");
    for (int i = 0; i < 23; ++i) {
        const QByteArray declaration = elementDeclaration("e" + QByteArray::number(i), 4 << 20);
        ASSERT_EQ(file.write(declaration), declaration.size());
    }
    file.write("]>\n<x/>\n");
}

void writeZeros(const QString &path)
{
    // 1.9 GB of zero bytes that take no room on disk: the file is all hole.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(1900LL * 1000 * 1000));
}

// ---- The folders to import ----

void putPlainInvoices(const QString &folder, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), InvoiceBuilder::xml(InvoiceBuilder::Invoice()));
}

void fillTwoLarge(const QString &folder)
{
    putPlainInvoices(folder, {"a-fattura.xml", "c-fattura.xml", "d-fattura.xml"});
    writeLargeXml(folder + QStringLiteral("/b-grande-1.xml"), "r");
    writeLargeXml(folder + QStringLiteral("/b-grande-2.xml"), "FatturaElettronica");
}

void fillManyAttributes(const QString &folder)
{
    putPlainInvoices(folder, {"a-fattura.xml"});
    writeManyAttributes(folder + QStringLiteral("/b-attributi.xml"), 80000);
}

void fillLargeDocumentTypes(const QString &folder)
{
    const QByteArray invoice =
        invoiceWithDocumentType(elementDeclaration("e1", 4 << 20) + elementDeclaration("e2", 4 << 20));
    for (int i = 1; i <= 4; ++i)
        writeFile(folder + QStringLiteral("/dtd-%1.xml").arg(i), invoice);
}

void fillSplitSectionEnd(const QString &folder)
{
    putPlainInvoices(folder, {"a-fattura.xml"});
    // The streaming reader hands its parser the first four bytes, then 512 at a time: a "]]>"
    // whose ">" begins a piece went unseen there, and the supplier was stored with it. The
    // dashes bring it to that place.
    writeFile(folder + QStringLiteral("/b-spezzata.xml"), invoiceWithSupplierXml([](qsizetype at) {
                  qsizetype end = 4;
                  while (end < at + 2)
                      end += 512;
                  return QByteArray(end - 2 - at, '-') + "]]>SOCIETA' ALPHA SRL";
              }));
}

void fillSectionLineEnd(const QString &folder)
{
    writeFile(folder + QStringLiteral("/a-cdata.xml"),
              invoiceWithSupplierXml([](qsizetype) { return QByteArray("<![CDATA[SOCIETA' ALPHA\r\nSRL]]>"); }));
}

void putSamples(const QString &folder)
{
    const QDir samples(TestPaths::samplesDir());
    for (const QString &name : {QStringLiteral("IT01234567890_FPA01.xml"), QStringLiteral("IT01234567890_FPR01.xml")})
        ASSERT_TRUE(QFile::copy(samples.filePath(name), folder + QLatin1Char('/') + name)) << name.toStdString();
}

void fillUndeclaredPrefix(const QString &folder)
{
    putSamples(folder);
    // "xsi:" with no "xmlns:xsi", as some real invoices come.
    const QByteArray own = "versione=\"FPR12\"";
    const QByteArray invoice = largeInvoice().replace(
        own, own + " xsi:schemaLocation=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2 "
                   "Schema_del_file_xml_FatturaPA_versione_1.2.xsd\"");
    ASSERT_LT(invoice.size(), 100 << 20);
    for (int i = 1; i <= 4; ++i)
        writeFile(folder + QStringLiteral("/xsi-%1.xml").arg(i), invoice);
}

void fillWrongEndTag(const QString &folder)
{
    QByteArray invoice = largeInvoice();
    ASSERT_LT(invoice.size(), 100 << 20);
    invoice.replace(invoice.lastIndexOf("</Imposta>"), 10, "</Imposte>");
    for (int i = 1; i <= 4; ++i)
        writeFile(folder + QStringLiteral("/chiusura-%1.xml").arg(i), invoice);
}

// ---- The child, seen from the test ----

// What the child's windows said: the message window's kind (App::mostraBox's: 3 is an error)
// and three texts, or kind 0, "shown" and the file's name when the invoice is on show; how long
// they took; after an import, the archive's rows, name and supplier.
struct ChildOutcome {
    bool ran = false;
    QString stopped; // why the test stopped the child, if it did
    qint64 idleKilobytes = 0;
    qint64 aboveIdleKilobytes = 0;
    qint64 milliseconds = 0;
    int kind = 0;
    QStringList said;
    QList<QStringList> rows;
};

const QString kShown = QStringLiteral("shown");

// How far a child may go before the test stops it.
struct Leash {
    int seconds = 0;
    qint64 kilobytesAboveIdle = 0;
};

// The lines of the output that begin with the tag.
QList<QByteArray> linesTagged(const QByteArray &output, const QByteArray &tag)
{
    QList<QByteArray> found;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(tag + ' '))
            found.append(line);
    }
    return found;
}

QStringList decoded(const QList<QByteArray> &fields)
{
    QStringList texts;
    for (const QByteArray &field : fields)
        texts.append(QString::fromUtf8(QByteArray::fromPercentEncoding(field)));
    return texts;
}

// The child keeps its temporary folders in `temporary`: a child that is stopped cannot remove
// them, the test does.
ChildOutcome runChild(const char *which, const QString &path, const QString &temporary, const Leash &leash)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildCase), QString::fromLatin1(which));
    environment.insert(QString::fromLatin1(kChildPath), path);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=*DISABLED_Child")});
    ChildOutcome outcome;
    if (!child.waitForStarted())
        return outcome;
    const QString status = QStringLiteral("/proc/%1/status").arg(child.processId());
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    qint64 idle = -1;
    qint64 highest = 0;
    while (!child.waitForFinished(100) && child.state() != QProcess::NotRunning) {
        output += child.readAllStandardOutput();
        if (idle < 0 && !linesTagged(output, "IDLE").isEmpty())
            idle = linesTagged(output, "IDLE").first().split(' ').value(1).toLongLong();
        if (idle >= 0)
            highest = std::max(highest, peakKilobytes(status) - idle);
        if (idle >= 0 && highest > leash.kilobytesAboveIdle)
            outcome.stopped = QStringLiteral("past +%1 KiB").arg(highest);
        else if (clock.elapsed() > leash.seconds * 1000LL)
            outcome.stopped = QStringLiteral("still at work after %1 s").arg(leash.seconds);
        if (!outcome.stopped.isEmpty()) {
            child.kill();
            child.waitForFinished(-1);
            break;
        }
    }
    output += child.readAllStandardOutput();
    const QList<QByteArray> peak = linesTagged(output, "PEAK");
    if (outcome.stopped.isEmpty() && !peak.isEmpty()) {
        const QList<QByteArray> fields = peak.first().split(' ');
        outcome.ran = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && fields.size() >= 5;
        outcome.idleKilobytes = fields.value(1).toLongLong();
        outcome.aboveIdleKilobytes = fields.value(2).toLongLong() - outcome.idleKilobytes;
        outcome.milliseconds = fields.value(3).toLongLong();
        outcome.kind = fields.value(4).toInt();
        outcome.said = decoded(fields.mid(5));
        for (const QByteArray &row : linesTagged(output, "ROW"))
            outcome.rows.append(decoded(row.split(' ').mid(1)));
    } else {
        outcome.idleKilobytes = idle;
        outcome.aboveIdleKilobytes = highest;
        outcome.milliseconds = clock.elapsed();
    }
    std::printf("%s: %s idle %lld KiB, +%lld KiB, %lld ms, kind %d (%s)\n", which,
                outcome.stopped.isEmpty() ? "" : qPrintable(QStringLiteral("stopped %1,").arg(outcome.stopped)),
                static_cast<long long>(outcome.idleKilobytes), static_cast<long long>(outcome.aboveIdleKilobytes),
                static_cast<long long>(outcome.milliseconds), outcome.kind,
                qPrintable(outcome.said.join(QStringLiteral(" | ")).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"))));
    // The child's log lines and Qt's words, only when they may tell why it failed.
    if (!outcome.ran)
        std::printf("%s\n%s\n", output.constData(), child.readAllStandardError().constData());
    return outcome;
}

const QString kLoadPlace = QStringLiteral("Locazione:mainWindow.caricaSingolaFatturaConFolderItem");
const QString kImportPlace = QStringLiteral("Locazione:preferenzeWindow.thread_importaFatture.Run");

QStringList cannotRead(const QString &name)
{
    return {QStringLiteral("Eccezione sollevata!"), kLoadPlace,
            QStringLiteral("Non riesco a caricare la fattura: %1\r\nÈ per caso stata spostata dalla directory di lavoro?")
                .arg(name)};
}

const QStringList kNotAnInvoice = {QStringLiteral("Non riesco a caricare il file"), kLoadPlace,
                                   QStringLiteral("Questo è un file XML ma non una fattura elettronica")};

QStringList importFailureNaming(const QString &name)
{
    return {QStringLiteral("Non riesco a caricare una fattura!"), kImportPlace,
            QStringLiteral("Il file '%1' non è di tipo fattura\r\nIl programma non ha terminato la scansione e non è "
                           "riuscito a creare un database utilizzabile")
                .arg(name)};
}

QStringList importSuccess(int invoices)
{
    return {QStringLiteral("Importazione terminata con successo"), kImportPlace,
            QStringLiteral("Importazione terminata: ho caricato %1 fatture\r\nPuoi chiudere la finestra di preferenze.")
                .arg(invoices)};
}

const QString kSupplier = QStringLiteral("Cartoleria Rossi S.r.l.");

// Where a case draws its bounds: it fails past the ones it checks (none where zero) and is
// stopped well past them.
struct Bounds {
    int withinSeconds = 0;
    qint64 withinKilobytes = 0;

    Leash leash() const
    {
        return {withinSeconds > 0 ? withinSeconds + 60 : 300,
                std::max(withinKilobytes, 1 * kKilobytesPerGigabyte) + 1 * kKilobytesPerGigabyte};
    }
};

void expectWithin(const ChildOutcome &outcome, const Bounds &bounds)
{
    EXPECT_TRUE(outcome.stopped.isEmpty()) << "stopped " << outcome.stopped.toStdString();
    if (bounds.withinSeconds > 0) {
        EXPECT_LE(outcome.milliseconds, bounds.withinSeconds * 1000LL);
    }
    if (bounds.withinKilobytes > 0) {
        EXPECT_LE(outcome.aboveIdleKilobytes, bounds.withinKilobytes);
    }
}

// ---- The cases ----

// A file opened in the viewer. `answers` are what the windows may say, any one of them; none
// means any error that names the file, whatever its words.
struct ViewerCase {
    const char *name;
    const char *file;
    void (*write)(const QString &path);
    QList<QStringList> answers;
    Bounds bounds;
};

void PrintTo(const ViewerCase &viewerCase, std::ostream *out)
{
    *out << viewerCase.name;
}

const ViewerCase kViewerCases[] = {
    {"LargeFileThatIsNoInvoiceIsRefusedWithoutItsTree", "grande.xml",
     [](const QString &path) { writeLargeXml(path, "r"); }, {kNotAnInvoice}, {0, 1 * kKilobytesPerGigabyte}},
    {"LargeFileUnderAnInvoiceRootIsShownOrRefusedWithinItsBudget", "grande.xml",
     [](const QString &path) { writeLargeXml(path, "FatturaElettronica"); },
     {cannotRead(QStringLiteral("grande.xml")), {kShown, QStringLiteral("grande.xml")}},
     {0, 2 * kKilobytesPerGigabyte}},
    // libxml2 checks a start tag's attributes against each other: their square.
    {"RootWithEightyThousandAttributesIsRefusedInTime", "attributi.xml",
     [](const QString &path) { writeManyAttributes(path, 80000); }, {cannotRead(QStringLiteral("attributi.xml"))},
     {20, 0}},
    {"RootWithOneHundredSixtyThousandAttributesIsRefusedInTime", "attributi.xml",
     [](const QString &path) { writeManyAttributes(path, 160000); }, {cannotRead(QStringLiteral("attributi.xml"))},
     {20, 0}},
    {"RootWithTwoHundredThousandNamespacesIsRefusedInTime", "namespace.xml", writeManyNamespaces,
     {cannotRead(QStringLiteral("namespace.xml"))}, {20, 0}},
    {"LargeDocumentTypeIsRefusedWithinItsBudget", "modelli.xml", writeLongContentModels,
     {cannotRead(QStringLiteral("modelli.xml")), kNotAnInvoice}, {0, 1 * kKilobytesPerGigabyte}},
    {"HugeFileIsRefusedWithinItsBudget", "zeri.xml", writeZeros, {}, {0, 1 * kKilobytesPerGigabyte}},
};

// A folder imported. The import says one of `answers` and leaves the archive holding `rows`
// (name and supplier), in the order of the names.
struct ImportCase {
    const char *name;
    void (*fill)(const QString &folder);
    bool needsSamples;
    QList<QStringList> answers;
    QList<QStringList> rows;
    Bounds bounds;
};

void PrintTo(const ImportCase &importCase, std::ostream *out)
{
    *out << importCase.name;
}

QList<QStringList> failuresNaming(const QString &pattern, int count)
{
    QList<QStringList> answers;
    for (int i = 1; i <= count; ++i)
        answers.append(importFailureNaming(pattern.arg(i)));
    return answers;
}

QList<QStringList> rowsOfLarge(const QString &pattern)
{
    QList<QStringList> rows;
    for (int i = 1; i <= 4; ++i)
        rows.append({pattern.arg(i), kSupplier});
    return rows;
}

const ImportCase kImportCases[] = {
    {"FolderWithTwoLargeFilesFailsNamingOne", fillTwoLarge, false,
     {importFailureNaming(QStringLiteral("b-grande-1.xml")), importFailureNaming(QStringLiteral("b-grande-2.xml"))},
     {}, {0, 1 * kKilobytesPerGigabyte}},
    {"FileWithEightyThousandRootAttributesFailsInTime", fillManyAttributes, false,
     {importFailureNaming(QStringLiteral("b-attributi.xml"))}, {}, {30, 0}},
    {"InvoicesWithLargeDocumentTypesFailWithinBudget", fillLargeDocumentTypes, false,
     failuresNaming(QStringLiteral("dtd-%1.xml"), 4), {}, {0, 1 * kKilobytesPerGigabyte}},
    {"SectionEndAcrossTheReadersPiecesFailsAndStoresNothing", fillSplitSectionEnd, false,
     {importFailureNaming(QStringLiteral("b-spezzata.xml"))}, {}, {}},
    {"LineEndInACharacterSectionIsStoredAsLineFeed", fillSectionLineEnd, false, {importSuccess(1)},
     {{QStringLiteral("a-cdata.xml"), QStringLiteral("SOCIETA' ALPHA\nSRL")}}, {}},
    {"LargeInvoicesWithAnUndeclaredPrefixImportWithinBudget", fillUndeclaredPrefix, true, {importSuccess(6)},
     QList<QStringList>{{QStringLiteral("IT01234567890_FPA01.xml"), QStringLiteral("ALPHA SRL")},
                        {QStringLiteral("IT01234567890_FPR01.xml"), QStringLiteral("SOCIETA' ALPHA SRL")}}
         + rowsOfLarge(QStringLiteral("xsi-%1.xml")),
     {0, 1 * kKilobytesPerGigabyte}},
    {"LargeInvoicesWithAWrongEndTagFailWithinBudget", fillWrongEndTag, false,
     failuresNaming(QStringLiteral("chiusura-%1.xml"), 4), {}, {0, 1 * kKilobytesPerGigabyte}},
};

class LargeXmlScratch
{
protected:
    QString path(const QString &name) const { return m_scratch.filePath(name); }

    ChildOutcome run(const char *which, const QString &path, const Bounds &bounds) const
    {
        const QString temporary = m_scratch.filePath(QStringLiteral("temporanea"));
        EXPECT_TRUE(QDir().mkpath(temporary));
        return runChild(which, path, temporary, bounds.leash());
    }

    QTemporaryDir m_scratch;
};

class LargeXmlViewerTest : public ::testing::TestWithParam<ViewerCase>, protected LargeXmlScratch
{
};

TEST_P(LargeXmlViewerTest, Answers)
{
    const ViewerCase &tried = GetParam();
    ASSERT_TRUE(m_scratch.isValid());
    const QString file = path(QLatin1String(tried.file));
    tried.write(file);
    if (HasFatalFailure())
        return;
    const ChildOutcome outcome = run("viewer", file, tried.bounds);
    expectWithin(outcome, tried.bounds);
    ASSERT_TRUE(outcome.ran);
    if (tried.answers.isEmpty()) {
        EXPECT_EQ(outcome.kind, 3);
        EXPECT_TRUE(outcome.said.join(QLatin1Char('\n')).contains(QLatin1String(tried.file))) << outcome.said.join(QLatin1Char('|')).toStdString();
    } else {
        EXPECT_TRUE(tried.answers.contains(outcome.said)) << outcome.said.join(QLatin1Char('|')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LargeXmlViewerTest, ::testing::ValuesIn(kViewerCases),
                         [](const auto &info) { return std::string(info.param.name); });

class LargeXmlImportTest : public ::testing::TestWithParam<ImportCase>, protected LargeXmlScratch
{
};

TEST_P(LargeXmlImportTest, Ends)
{
    const ImportCase &tried = GetParam();
    if (tried.needsSamples && TestPaths::samplesDir().isEmpty())
        GTEST_SKIP() << "the published examples are not here";
    ASSERT_TRUE(m_scratch.isValid());
    const QString folder = path(QStringLiteral("cartella"));
    ASSERT_TRUE(QDir().mkpath(folder));
    tried.fill(folder);
    if (HasFatalFailure())
        return;
    const ChildOutcome outcome = run("import", folder, tried.bounds);
    expectWithin(outcome, tried.bounds);
    ASSERT_TRUE(outcome.ran);
    EXPECT_TRUE(tried.answers.contains(outcome.said)) << outcome.said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(outcome.rows, tried.rows);
}

INSTANTIATE_TEST_SUITE_P(Folders, LargeXmlImportTest, ::testing::ValuesIn(kImportCases),
                         [](const auto &info) { return std::string(info.param.name); });

// What the message window on show says, with its kind first, or nothing.
QStringList shownMessage()
{
    const messageWindow *box = messageWindow::existing();
    if (!box || !box->isVisible())
        return {};
    const QImage *picture = box->backdrop();
    const int kind = picture == Pictures::message_KO() ? 3
        : picture == Pictures::message_Warning()       ? 2
        : picture == Pictures::message_OK()            ? 1
                                                       : 0;
    return {QString::number(kind), box->gui_cosaErrore()->text(), box->gui_doveErrore()->text(),
            box->gui_spiegaErrore()->text()};
}

void printLine(const QByteArray &tag, const QList<QByteArray> &fields, const QStringList &texts)
{
    QByteArray line = tag;
    for (const QByteArray &field : fields)
        line += ' ' + field;
    for (const QString &text : texts)
        line += ' ' + text.toUtf8().toPercentEncoding();
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// The child's part: the program as the user starts it, in a current folder of its own with
// the staged manual and an empty archive; then one case, and the lines
// "IDLE <idle>" as soon as it is known, then
// "PEAK <idle> <after> <milliseconds> <kind> <what was said, each text percent-encoded>", and
// after an import "ROW <name> <supplier>" for each of the archive's rows.
TEST(LargeXmlMemoryChild, DISABLED_Child)
{
    const QByteArray which = qgetenv(kChildCase);
    const QString path = qEnvironmentVariable(kChildPath);
    ASSERT_FALSE(which.isEmpty());
    // A test ended from outside (by ctest's time limit) leaves no child at work behind it.
    ASSERT_EQ(prctl(PR_SET_PDEATHSIG, SIGKILL), 0);
    const QDir run(TestPaths::runDir());
    ASSERT_TRUE(run.exists(QStringLiteral("Manuale/index.htm"))) << run.path().toStdString();
    WorkingFolder folder;
    ASSERT_TRUE(QFile::link(run.filePath(QStringLiteral("Manuale")), folder.filePath(QStringLiteral("Manuale"))));
    makeArchive(folder, QString());
    Pictures::setFolder(run.filePath(QStringLiteral("resources")));
    // A user who has chosen a working folder: the one holding the file, or the one to import.
    PreferencesModule::Preferences()->Set(QStringLiteral("dirLavoro"),
                                          which == "viewer" ? QFileInfo(path).absolutePath() : path);

    mainWindow *window = mainWindow::instance();
    QWebEngineView *view = window->HTMLVisore();
    ASSERT_TRUE(waitFor([view] { return view->title() == QStringLiteral("La Carteggiaria - Manuale"); }))
        << view->title().toStdString();
    const QUrl manual = view->url();
    const qint64 idle = peakKilobytes();
    printLine("IDLE", {QByteArray::number(idle)}, {});

    QStringList said;
    QElapsedTimer clock;
    if (which == "viewer") {
        int loads = 0;
        QObject::connect(view, &QWebEngineView::loadFinished, view, [&loads](bool) { ++loads; });
        // As the user picks it in the open-file dialog of "Carica fattura".
        DialogSeam::setNextFileName(path);
        clock.start();
        window->gui_caricaftt()->click();
        said = shownMessage();
        if (said.isEmpty() && !window->gui_filename()->text().isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return loads > 0 && view->url() != manual; }, 120000));
            said = QStringList{QStringLiteral("0"), kShown, window->gui_filename()->text()};
        }
    } else {
        preferenzeWindow *preferences = preferenzeWindow::instance();
        preferences->gui_directoryDiLavoro()->setPlainText(path);
        clock.start();
        preferences->gui_aggiornaDirectory()->click();
        EXPECT_TRUE(waitFor([] { return !shownMessage().isEmpty(); }, 300000));
        said = shownMessage();
        EXPECT_TRUE(waitFor([preferences] { return !preferences->thread_importaFatture()->isRunning(); }));
        delete preferences;
    }
    const qint64 elapsed = clock.elapsed();
    const qint64 after = peakKilobytes();
    printLine("PEAK", {QByteArray::number(idle), QByteArray::number(after), QByteArray::number(elapsed)}, said);
    if (which == "import") {
        SqliteDatabase archive(folder.filePath(QStringLiteral("dbFatture.sqlite")));
        ASSERT_TRUE(archive.connect());
        const std::optional<SqliteDatabase::Rows> rows =
            archive.select(QStringLiteral("SELECT nomeFile, fornitore FROM fatture ORDER BY nomeFile"));
        ASSERT_TRUE(rows) << archive.errorString().toStdString();
        for (const QStringList &row : *rows)
            printLine("ROW", {}, row);
    }

    dismissMessageWindow();
    delete mainWindow::existing();
}

} // namespace
