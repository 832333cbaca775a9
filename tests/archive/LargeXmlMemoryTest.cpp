// Memory on large XML files, measured the way the user meets it: the peak resident size
// (VmHWM) of the program, its main window open on the manual, while it opens one file through
// the main window's "Carica fattura" or imports a folder through the preferences' "Aggiorna
// database", above its peak before. The files are 95 MB of small elements,
// "<a><b>1</b><c>x</c></a>" over and over, whose whole tree would take some 35 times that.
// The view's pages are drawn by a process of the web engine's own, which the peak leaves out.
//
// Each case runs in a child: this same program, running only the disabled test below, told
// what to do through the environment. It answers with its peaks and what its windows said.

#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/messageWindow.h"
#include "archive/preferenzeWindow.h"
#include "browser/mainWindow.h"
#include "platform/DialogSeam.h"
#include "tests/support/AppOutput.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/InvoiceBuilder.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waiting.h"
#include "tests/support/WorkingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <cstdio>

// Readable failure output for texts.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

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

// What the child's windows said: the message window's three texts, or "shown" and the
// file's name when the invoice is on show.
struct ChildOutcome {
    bool ran = false;
    qint64 idleKilobytes = 0;
    qint64 aboveIdleKilobytes = 0;
    QStringList said;
};

const QString kShown = QStringLiteral("shown");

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
    const QByteArray output = child.readAllStandardOutput();
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("PEAK "))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            break;
        outcome.ran = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        outcome.idleKilobytes = fields.at(1).toLongLong();
        outcome.aboveIdleKilobytes = fields.at(2).toLongLong() - outcome.idleKilobytes;
        for (const QByteArray &said : fields.mid(3))
            outcome.said.append(QString::fromUtf8(QByteArray::fromPercentEncoding(said)));
    }
    std::printf("%s: idle %lld KiB, +%lld KiB (%s)\n", which, static_cast<long long>(outcome.idleKilobytes),
                static_cast<long long>(outcome.aboveIdleKilobytes),
                qPrintable(outcome.said.join(QStringLiteral(" | ")).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"))));
    // The child's log lines and Qt's words, only when they may tell why it failed.
    if (!outcome.ran)
        std::printf("%s\n%s\n", output.constData(), child.readAllStandardError().constData());
    return outcome;
}

const QString kLoadPlace = QStringLiteral("Locazione:mainWindow.caricaSingolaFatturaConFolderItem");
const QString kImportPlace = QStringLiteral("Locazione:preferenzeWindow.thread_importaFatture.Run");

QStringList importFailureNaming(const QString &name)
{
    return {QStringLiteral("Non riesco a caricare una fattura!"), kImportPlace,
            QStringLiteral("Il file '%1' non è di tipo fattura\r\nIl programma non ha terminato la scansione e non è "
                           "riuscito a creare un database utilizzabile")
                .arg(name)};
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
    EXPECT_EQ(outcome.said, (QStringList{QStringLiteral("Non riesco a caricare il file"), kLoadPlace,
                                         QStringLiteral("Questo è un file XML ma non una fattura elettronica")}));
    EXPECT_LE(outcome.aboveIdleKilobytes, 1 * kKilobytesPerGigabyte);
}

TEST_F(LargeXmlMemoryTest, ViewerShowsOrRefusesALargeFileUnderAnInvoiceRootWithinItsBudget)
{
    writeLargeXml(path(QStringLiteral("grande.xml")), "FatturaElettronica");
    const ChildOutcome outcome = runChild("viewer", path(QStringLiteral("grande.xml")));
    ASSERT_TRUE(outcome.ran);
    const QStringList refused = {QStringLiteral("Eccezione sollevata!"), kLoadPlace,
                                 QStringLiteral("Non riesco a caricare la fattura: grande.xml\r\n"
                                                "È per caso stata spostata dalla directory di lavoro?")};
    const QStringList shown = {kShown, QStringLiteral("grande.xml")};
    EXPECT_TRUE(outcome.said == refused || outcome.said == shown) << outcome.said.join(QLatin1Char('|')).toStdString();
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
    EXPECT_TRUE(outcome.said == importFailureNaming(QStringLiteral("b-grande-1.xml"))
                || outcome.said == importFailureNaming(QStringLiteral("b-grande-2.xml")))
        << outcome.said.join(QLatin1Char('|')).toStdString();
    EXPECT_LE(outcome.aboveIdleKilobytes, 1 * kKilobytesPerGigabyte);
}

// What the message window on show says, or nothing.
QStringList shownMessage()
{
    const messageWindow *box = messageWindow::existing();
    if (!box || !box->isVisible())
        return {};
    return {box->gui_cosaErrore()->text(), box->gui_doveErrore()->text(), box->gui_spiegaErrore()->text()};
}

// The child's part: the program as the user starts it, in a current folder of its own with
// the staged manual and an empty archive; then one case, and a line
// "PEAK <idle> <after> <what was said, each text percent-encoded>".
TEST(LargeXmlMemoryChild, DISABLED_Child)
{
    const QByteArray which = qgetenv(kChildCase);
    const QString path = qEnvironmentVariable(kChildPath);
    ASSERT_FALSE(which.isEmpty());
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

    QStringList said;
    if (which == "viewer") {
        int loads = 0;
        QObject::connect(view, &QWebEngineView::loadFinished, view, [&loads](bool) { ++loads; });
        // As the user picks it in the open-file dialog of "Carica fattura".
        DialogSeam::setNextFileName(path);
        window->gui_caricaftt()->click();
        said = shownMessage();
        if (said.isEmpty() && !window->gui_filename()->text().isEmpty()) {
            EXPECT_TRUE(waitFor([&] { return loads > 0 && view->url() != manual; }, 120000));
            said = QStringList{kShown, window->gui_filename()->text()};
        }
    } else {
        preferenzeWindow *preferences = preferenzeWindow::instance();
        preferences->gui_directoryDiLavoro()->setPlainText(path);
        preferences->gui_aggiornaDirectory()->click();
        EXPECT_TRUE(waitFor([] { return !shownMessage().isEmpty(); }, 300000));
        said = shownMessage();
        EXPECT_TRUE(waitFor([preferences] { return !preferences->thread_importaFatture()->isRunning(); }));
        delete preferences;
    }
    const qint64 after = peakKilobytes();
    QByteArray line = "PEAK " + QByteArray::number(idle) + ' ' + QByteArray::number(after);
    for (const QString &text : said)
        line += ' ' + text.toUtf8().toPercentEncoding();
    std::printf("%s\n", line.constData());
    std::fflush(stdout);

    dismissMessageWindow();
    delete mainWindow::existing();
}

} // namespace
