/*
 * Drives the preferences window through its three actions and checks what it shows, logs and
 * stores: choosing a working folder, importing the invoice folder into the SQLite archive, and
 * checking online for a newer version. The import runs on a thread that a one-second monitor timer
 * watches. Each test gets a working folder with a "fatture" subfolder, a fresh archive and an
 * empty stored folder. Teardown waits for any import to stop before deleting the windows, then
 * removes the folder and undoes environment variables and version-check limits. Version checks are
 * pointed at loopback servers through environment variables, with shortened limits where the real
 * ones would take too long to wait for.
 */
#include "archive/preferenzeWindow.h"

#include "app/App.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/messageWindow.h"
#include "browser/mainWindow.h"
#include "platform/DialogSeam.h"
#include "platform/SqliteDatabase.h"
#include "platform/Listbox.h"
#include "tests/support/AppOutput.h"
#include "tests/support/ArchiveFixture.h"
#include "tests/support/EndlessAnswerServer.h"
#include "tests/support/EnvelopeMaker.h"
#include "tests/support/InvoiceBuilder.h"
#include "tests/support/ListClicks.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/SilentNameServer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waiting.h"
#include "tests/support/WorkingFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>

using namespace std::chrono_literals;

// Lets GoogleTest print QString values in failure messages as quoted UTF-8 text instead of as raw
// object bytes.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A relative name, so QFile and SqliteDatabase resolve it against the process's current directory;
// the "no archive" and "no table" cases remove or open it by this name alone.
const QString kArchive = QStringLiteral("dbFatture.sqlite");
// The "where" line the message window shows for every import outcome, success and failure alike.
const QString kImportPlace = QStringLiteral("Locazione:preferenzeWindow.thread_importaFatture.Run");
// The one log line a version check writes once it gets past the probe, whether or not the version
// file can be read; a check that fails at the probe writes nothing, as VersionCheckOffline
// expects.
const QString kVersionLogLine = QStringLiteral("Ho controllato se esiste una versione aggiornata del programma");
const QString kVersionPlace = QStringLiteral("Locazione: preferenzeWindow.gui_controllaVersione.Action");
// The explanation shown under both kOffline and kUnreadable, so the two failures differ only in
// their heading.
const QString kCannotCheck = QStringLiteral("Non riesco a controllare la presenza di una versione aggiornata!");
// Heading used when the probe fails: the check never reaches the version file.
const QString kOffline = QStringLiteral("Sembra che tu non sia connesso online...");
// Heading used when the probe succeeds but the version file cannot be fetched or parsed.
const QString kUnreadable = QStringLiteral("Non riesco a leggere il file della versione online...");
// Status label when the online number is not greater than the program's own, including older
// numbers and "0".
const QString kCurrent = QStringLiteral("Possiedi già la versione più aggiornata");
// Prefix of the status label when the online number is greater; the whole online text and
// "\r\nPuoi scaricarla su " plus the site address follow it.
const QString kNewer = QStringLiteral("Esiste una versione aggiornata online, la ");

// A loopback port that nobody listens on.
quint16 closedPort()
{
    // The server takes a free loopback port and closes when it goes out of scope at return, so the
    // returned port has no listener afterwards; a failed listen() returns port 0 after a failed
    // expectation.
    QTcpServer closed;
    EXPECT_TRUE(closed.listen(QHostAddress::LocalHost));
    return closed.serverPort();
}

// Fixture shared by every test: each test starts with no preferences window, an empty archive and
// no stored working folder.
class PreferenzeWindowTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // Icons are looked up in the run directory's resources once for the whole suite;
        // LayoutAsDrawn expects every button icon to load from there.
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
    }

    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs, so no test works without its
        // "fatture" folder.
        ASSERT_TRUE(QDir(m_current.path()).mkdir(QStringLiteral("fatture")));
        // A fresh archive with no rows; tests that need rows call makeArchive again with their own
        // INSERTs.
        makeArchive(m_current, QString());
        // Clearing the stored folder makes a new window start with an empty folder text unless the
        // test stores one first.
        PreferencesModule::Preferences()->Set(QStringLiteral("dirLavoro"), QString());
    }

    void TearDown() override
    {
        // Waiting for the import thread before deleting the window keeps an import in progress
        // from outliving it, for example when a test ends right after pressing the button.
        if (preferenzeWindow *window = preferenzeWindow::existing()) {
            waitFor([window] { return !window->thread_importaFatture()->isRunning(); });
            delete window;
        }
        // Several tests create the main window; deleting it here lets the next test start with an
        // empty one.
        delete mainWindow::existing();
        dismissMessageWindow();
        // Qt cannot remove a file whose name is not UTF-8; the folder goes by its bytes.
        std::error_code error;
        // The error_code overload never throws, so a folder that cannot be fully removed does not
        // fail teardown; encodeName gives the local 8-bit bytes, which keeps non-UTF-8 names such
        // as the Latin-1 invoice reachable.
        std::filesystem::remove_all(QFile::encodeName(folder()).toStdString(), error);
        // Environment and limits are reset so a later test does not inherit another test's
        // servers, proxy or shortened time limits.
        qunsetenv("CARTEGGIARIA_PROBE_URL");
        qunsetenv("CARTEGGIARIA_SITE_URL");
        qunsetenv("http_proxy");
        qunsetenv("no_proxy");
        preferenzeWindow::setVersionCheckLimits(preferenzeWindow::kVersionCheckLimits);
    }

    // Absolute path of the "fatture" subfolder inside this test's working folder; the same text is
    // typed into the window as the folder to import.
    QString folder() const { return m_current.filePath(QStringLiteral("fatture")); }
    // Writes bytes as a file in the folder; a failed open returns only from this helper, and the
    // calling test goes on already marked as failed.
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Presses "Aggiorna database" for the folder and lets the monitor tick by itself until it
    // reports the end in the message window.
    static void importAndWait(preferenzeWindow *window, const QString &folderText)
    {
        // Leaves the message window open so the caller can read it with message(); callers dismiss
        // it themselves.
        window->gui_directoryDiLavoro()->setPlainText(folderText);
        window->gui_aggiornaDirectory()->click();
        // Up to 20000 ms, because the monitor reports only on its own one-second ticks and success
        // needs two of them, as MonitorTicks shows.
        ASSERT_TRUE(waitFor([] { return messageWindow::existing() && messageWindow::existing()->isVisible(); }, 20000));
    }

    // Returns heading, place and explanation in that order, or an empty list without a message
    // window; value(n) on the empty list gives an empty string, so checks fail cleanly rather than
    // crash.
    static QStringList message()
    {
        const messageWindow *box = messageWindow::existing();
        if (!box)
            return {};
        return {box->gui_cosaErrore()->text(), box->gui_doveErrore()->text(), box->gui_spiegaErrore()->text()};
    }

    // The three buttons are disabled and enabled together: pressing "Aggiorna database" turns all
    // of them off until the monitor reports an end.
    static void expectButtonsEnabled(const preferenzeWindow *window, bool enabled)
    {
        EXPECT_EQ(window->gui_aggiornaDirectory()->isEnabled(), enabled);
        EXPECT_EQ(window->gui_controllaVersione()->isEnabled(), enabled);
        EXPECT_EQ(window->gui_scegliDirectory()->isEnabled(), enabled);
    }

    // The test's working folder, passed to makeArchive and logLines so each test reads only its
    // own log and archive.
    WorkingFolder m_current;
};

// Checks the window's fixed layout: title, size 480 by 236, no resize or minimize buttons,
// application modality and each control's place.
TEST_F(PreferenzeWindowTest, LayoutAsDrawn)
{
    preferenzeWindow *window = preferenzeWindow::instance();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preferenze"));
    EXPECT_EQ(window->size(), QSize(480, 236));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));

    // One row per control; an empty toolTip means the control is expected to have none.
    const struct {
        QWidget *control;
        const char *name;
        QRect geometry;
        const char *toolTip;
    } controls[] = {
        {window->gui_controllaVersione(), "gui_controllaVersione", {298, 136, 162, 32}, ""},
        {window->label_directoryDiLavoro(), "label_directoryDiLavoro", {20, 20, 140, 20}, ""},
        {window->gui_labelVersione(), "gui_labelVersione", {20, 180, 440, 36}, ""},
        {window->gui_scegliDirectory(), "gui_scegliDirectory", {298, 52, 162, 32}, "Scegli la cartella di lavoro"},
        {window->gui_aggiornaDirectory(), "gui_aggiornaDirectory", {298, 94, 162, 32}, "Aggiorna il database di lavoro"},
        {window->gui_directoryDiLavoro(), "gui_directoryDiLavoro", {20, 52, 266, 72}, "Cartella di lavoro corrente"},
        {window->ProgressBar1(), "ProgressBar1", {20, 136, 266, 20}, ""},
    };
    // SCOPED_TRACE puts the control's name into every failure from this iteration.
    for (const auto &c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.control->geometry(), c.geometry);
        EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.toolTip));
        EXPECT_TRUE(c.control->isEnabled());
    }
    EXPECT_EQ(window->gui_controllaVersione()->text(), QStringLiteral("Controlla versione"));
    EXPECT_EQ(window->gui_scegliDirectory()->text(), QStringLiteral("Scegli cartella..."));
    EXPECT_EQ(window->gui_aggiornaDirectory()->text(), QStringLiteral("Aggiorna database"));
    EXPECT_EQ(window->label_directoryDiLavoro()->text(), QStringLiteral("Cartella di lavoro:"));
    // The version button takes no keyboard focus, so clicking it leaves focus where it was.
    EXPECT_EQ(window->gui_controllaVersione()->focusPolicy(), Qt::NoFocus);
    for (const QPushButton *button : {window->gui_controllaVersione(), window->gui_scegliDirectory(), window->gui_aggiornaDirectory()})
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    EXPECT_EQ(window->gui_labelVersione()->text(), QString());
    // Plain text format keeps markup sent by the server literal, as the "markup stays text"
    // version case expects.
    EXPECT_EQ(window->gui_labelVersione()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(window->gui_labelVersione()->font().bold());
    EXPECT_EQ(window->ProgressBar1()->maximum(), 100);
    EXPECT_EQ(window->ProgressBar1()->value(), 0);
    // The monitor ticks from the start.
    EXPECT_TRUE(window->timer_importaFatture()->isActive());
    // One tick per second; MonitorTicks stops this timer and calls the tick by hand instead.
    EXPECT_EQ(window->timer_importaFatture()->interval(), 1000);
    // While a window exists, instance() hands back the same one instead of building another.
    EXPECT_EQ(preferenzeWindow::instance(), window);
}

// Covers how the folder text is filled from preferences, changed by the chooser and stored only on
// closing.
TEST_F(PreferenzeWindowTest, FolderChooserAndTheStoredFolder)
{
    // Storing the folder before the window exists makes the new window show it.
    PreferencesModule::Preferences()->Set(QStringLiteral("dirLavoro"), QStringLiteral("/srv/fatture"));
    preferenzeWindow *window = preferenzeWindow::instance();
    EXPECT_EQ(window->gui_directoryDiLavoro()->toPlainText(), QStringLiteral("/srv/fatture"));

    const QString prefix = QStringLiteral("preferenzeWindow.gui_scegliDirectory.Action - directory di lavoro cambiata: ");
    // An empty next folder stands for a cancelled dialog: the text is expected to stay as it was,
    // yet the log still records the folder, and the dialog is expected to open at the current one.
    DialogSeam::setNextFolder(QString());
    window->gui_scegliDirectory()->click();
    EXPECT_EQ(window->gui_directoryDiLavoro()->toPlainText(), QStringLiteral("/srv/fatture"));
    EXPECT_EQ(logLines(m_current).last(), prefix + QStringLiteral("/srv/fatture"));
    EXPECT_EQ(DialogSeam::lastRequest().folder, QStringLiteral("/srv/fatture"));

    DialogSeam::setNextFolder(folder());
    window->gui_scegliDirectory()->click();
    // A chosen folder is shown and logged with the platform's native separators.
    EXPECT_EQ(window->gui_directoryDiLavoro()->toPlainText(), QDir::toNativeSeparators(folder()));
    EXPECT_EQ(logLines(m_current).last(), prefix + QDir::toNativeSeparators(folder()));
    // Only closing stores it, in memory.
    EXPECT_EQ(PreferencesModule::Preferences()->Get(QStringLiteral("dirLavoro")).toString(), QStringLiteral("/srv/fatture"));

    // A folder whose name holds a line break is logged on one line.
    const QString broken = folder() + QStringLiteral("/riga\nApp.Open - finta");
    ASSERT_TRUE(QDir().mkpath(broken));
    DialogSeam::setNextFolder(broken);
    // Counting the lines first lets mid() return only what this click adds.
    const qsizetype logged = logLines(m_current).size();
    window->gui_scegliDirectory()->click();
    EXPECT_EQ(window->gui_directoryDiLavoro()->toPlainText(), broken);
    // The text box keeps the real line break while the log writes it as backslash-n, so exactly
    // one new line appears.
    EXPECT_EQ(logLines(m_current).mid(logged), QStringList{prefix + folder() + QStringLiteral("/riga\\nApp.Open - finta")});

    // A path typed by hand, never chosen in the dialog, is what closing stores.
    window->gui_directoryDiLavoro()->setPlainText(QStringLiteral("/scritta/a mano"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(PreferencesModule::Preferences()->Get(QStringLiteral("dirLavoro")).toString(), QStringLiteral("/scritta/a mano"));
    // Closing schedules the window's deletion; delivering deferred-delete events here makes
    // existing() null, and the next instance() builds a fresh window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(preferenzeWindow::existing(), nullptr);
    // The fresh window reads back the value stored by the close above.
    EXPECT_EQ(preferenzeWindow::instance()->gui_directoryDiLavoro()->toPlainText(), QStringLiteral("/scritta/a mano"));
}

// The whole road: the published examples and envelopes of them are imported, the monitor
// reports, the window refuses to close meanwhile, and on closing the main window lists the
// suppliers. A second import with a bad file fails naming it and the lists keep the rows.
TEST_F(PreferenzeWindowTest, ImportThroughTheWindowFillsTheMainWindowsLists)
{
    // The published examples are optional; without them this test is skipped rather than failed.
    const QString samples = TestPaths::samplesDir();
    if (samples.isEmpty())
        GTEST_SKIP() << "the published examples are not here";
    const QDir published(samples);
    int invoices = 0;
    // Every XML file is copied, but the expected total counts only invoices: names with "_MT_" are
    // copied and not counted, and each envelope written below counts as one more. For example one
    // FPR01, one FPA01 and one "_MT_" file give 2 + 2 + 0 = 4.
    for (const QString &name : published.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile source(published.filePath(name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        put(name, bytes);
        if (name.contains(QStringLiteral("_MT_")))
            continue;
        ++invoices;
        if (name.contains(QStringLiteral("FPR01"))) {
            // FPR01 examples also go in as a DER CMS envelope, FPA01 ones as a base64 envelope in
            // 76-character lines, so both envelope forms are imported.
            put(name + QStringLiteral(".p7m"), EnvelopeMaker::make(bytes, EnvelopeMaker::Form::CmsDer));
            ++invoices;
        }
        if (name.contains(QStringLiteral("FPA01"))) {
            put(name + QStringLiteral(".p7m"), EnvelopeMaker::make(bytes, EnvelopeMaker::Form::Base64Lines76));
            ++invoices;
        }
    }
    // At least three invoices, so the run covers more than a single file and at least one envelope
    // or a second example.
    ASSERT_GT(invoices, 2);

    // Without this Qt would quit once the preferences window, the last visible one, closes, and
    // the test could not inspect the main window afterwards.
    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow *main = mainWindow::instance();
    // The archive from SetUp is empty, so the supplier list starts with no rows.
    EXPECT_EQ(main->listbox_fornitori()->rowCount(), 0);

    preferenzeWindow *window = preferenzeWindow::instance();
    window->gui_directoryDiLavoro()->setPlainText(folder());
    window->gui_aggiornaDirectory()->click();
    // The click takes effect at once: buttons off, status text set and the folder handed to the
    // import thread before any tick.
    expectButtonsEnabled(window, false);
    EXPECT_EQ(window->gui_labelVersione()->text(), QStringLiteral("Importazione in corso..."));
    EXPECT_EQ(window->directoryDiLavoroThread(), folder());
    // While the import runs the window stays, without a word, whether closed or escaped.
    EXPECT_FALSE(window->close());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(preferenzeWindow::existing(), window);
    EXPECT_EQ(messageWindow::existing(), nullptr);

    // Waits for the monitor to report the end; the window's state below is what that report leaves
    // behind.
    ASSERT_TRUE(waitFor([] { return messageWindow::existing() && messageWindow::existing()->isVisible(); }, 20000));
    // The status label and the first line of the explanation share this text, with the count of
    // invoices loaded.
    const QString loaded = QStringLiteral("Importazione terminata: ho caricato %1 fatture").arg(invoices);
    EXPECT_EQ(message(), (QStringList{QStringLiteral("Importazione terminata con successo"), kImportPlace,
                                      loaded + QStringLiteral("\r\nPuoi chiudere la finestra di preferenze.")}));
    // Success uses the OK backdrop, failures the KO backdrop, and version-check problems the
    // warning one.
    EXPECT_EQ(messageWindow::existing()->backdrop(), Pictures::message_OK());
    EXPECT_EQ(window->gui_labelVersione()->text(), loaded);
    EXPECT_EQ(window->ProgressBar1()->value(), 100);
    // Once an import has been reported, the monitor stops ticking.
    EXPECT_FALSE(window->timer_importaFatture()->isActive());
    expectButtonsEnabled(window, true);
    dismissMessageWindow();

    // With the import over, closing is allowed again and stores the folder that was imported.
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PreferencesModule::Preferences()->Get(QStringLiteral("dirLavoro")).toString(), folder());
    // The supplier list's first column holds each supplier's invoice count, so the sum is the
    // number of invoices loaded; rows of 3 and 1, for example, give 4.
    auto countedInvoices = [main] {
        int counted = 0;
        for (const QStringList &row : rowsOf(main->listbox_fornitori()))
            counted += row.value(0).toInt();
        return counted;
    };
    EXPECT_GT(main->listbox_fornitori()->rowCount(), 0);
    EXPECT_EQ(countedInvoices(), invoices);

    // The second import meets a file that is no invoice.
    put(QStringLiteral("Thumbs.db"), QByteArray(512, '\0'));
    // The window closed and was deleted above, so instance() builds a new one for the second
    // import.
    window = preferenzeWindow::instance();
    importAndWait(window, folder());
    EXPECT_EQ(message(), (QStringList{QStringLiteral("Non riesco a caricare una fattura!"), kImportPlace,
                                      QStringLiteral("Il file 'Thumbs.db' non è di tipo fattura\r\nIl programma non ha terminato la "
                                                     "scansione e non è riuscito a creare un database utilizzabile")}));
    EXPECT_EQ(messageWindow::existing()->backdrop(), Pictures::message_KO());
    // The status names the cause, and the progress bar returns to 0 instead of staying at the last
    // value.
    EXPECT_EQ(window->gui_labelVersione()->text(),
              QStringLiteral("Importazione FALLITA: dentro alla cartella ci sono dei file che non sono fatture elettroniche"));
    EXPECT_EQ(window->ProgressBar1()->value(), 0);
    EXPECT_FALSE(window->timer_importaFatture()->isActive());
    expectButtonsEnabled(window, true);
    dismissMessageWindow();
    EXPECT_TRUE(window->close());
    // The failed import leaves the main window's lists as the first import left them.
    EXPECT_EQ(countedInvoices(), invoices);
}

// An import numbers the archive afresh: on closing, the invoice list shows the chosen
// supplier's invoices again, for the dates on show, with the IDs they now have. Without an
// import, or with nothing listed, closing leaves the list and the log as they were.
TEST_F(PreferenzeWindowTest, ClosingAfterAnImportListsTheSuppliersInvoicesWithTheirNewIds)
{
    // The seeded rows give the supplier IDs 5 and 6, which the import is expected to replace with
    // new ones.
    makeArchive(m_current, QStringLiteral("INSERT INTO fatture VALUES (5,'v1.xml','/v1.xml','Verdi S.r.l.','V1','2019-05-01','C');"
                                          "INSERT INTO fatture VALUES (6,'v2.xml','/v2.xml','Verdi S.r.l.','V2','2019-03-07','C');"));
    // Three files: the supplier's V2 and V1 invoices around one default invoice from another
    // supplier; after the import the V1 row is expected to carry ID 2 instead of 5.
    InvoiceBuilder::Invoice verdi;
    verdi.fornitore = InvoiceBuilder::company(QStringLiteral("Verdi S.r.l."));
    verdi.numero = QStringLiteral("V2");
    verdi.data = QStringLiteral("2019-03-07");
    put(QStringLiteral("a.xml"), InvoiceBuilder::xml(verdi));
    put(QStringLiteral("b.xml"), InvoiceBuilder::xml({}));
    verdi.numero = QStringLiteral("V1");
    verdi.data = QStringLiteral("2019-05-01");
    put(QStringLiteral("c.xml"), InvoiceBuilder::xml(verdi));

    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow *main = mainWindow::instance();
    // Only V1, dated 2019-05-01, falls between 2019-04-01 and 2019-12-31; V2, dated 2019-03-07,
    // does not, so the list shows one row.
    main->label_listaFatture()->setText(QStringLiteral("Verdi S.r.l."));
    main->gui_dataInizio()->setText(QStringLiteral("2019-04-01"));
    main->gui_dataFine()->setText(QStringLiteral("2019-12-31"));
    App::instance()->queryConDate();
    const QList<QStringList> before = {{QStringLiteral("5"), QStringLiteral("V1"), QStringLiteral("2019-05-01")}};
    ASSERT_EQ(rowsOf(main->listbox_fatture()), before);

    // Returns only the log lines written while closing, by counting lines first and slicing after
    // the deferred deletion.
    const auto closeWindow = [this](preferenzeWindow *window) {
        const qsizetype seen = logLines(m_current).size();
        EXPECT_TRUE(window->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return logLines(m_current).mid(seen);
    };
    // A close with no import behind it writes nothing and leaves the invoice list untouched.
    EXPECT_EQ(closeWindow(preferenzeWindow::instance()), QStringList());
    EXPECT_EQ(rowsOf(main->listbox_fatture()), before);

    preferenzeWindow *window = preferenzeWindow::instance();
    importAndWait(window, folder());
    EXPECT_EQ(message().value(0), QStringLiteral("Importazione terminata con successo"));
    dismissMessageWindow();
    // After an import, closing reconnects, logs "Caso date 2" and reruns the supplier's query with
    // both dates shown, refilling the list with the new ID.
    EXPECT_EQ(closeWindow(window),
              (QStringList{QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Database connesso regolarmente"),
                           QStringLiteral("datarioWindow.vcCalendar1.DateSelected - Caso date 2"),
                           QStringLiteral("App.queryConDate - SELECT ID, numeroFattura, dataFattura FROM fatture WHERE "
                                          "fornitore = 'Verdi S.r.l.' AND dataFattura BETWEEN date('2019-04-01') AND "
                                          "date('2019-12-31');")}));
    EXPECT_EQ(rowsOf(main->listbox_fatture()), (QList<QStringList>{{QStringLiteral("2"), QStringLiteral("V1"), QStringLiteral("2019-05-01")}}));
    EXPECT_EQ(main->label_listaFatture()->text(), QStringLiteral("Verdi S.r.l."));

    // An empty list offers no ID to mend.
    main->listbox_fatture()->deleteAllRows();
    window = preferenzeWindow::instance();
    importAndWait(window, folder());
    dismissMessageWindow();
    EXPECT_EQ(closeWindow(window), QStringList());
    EXPECT_EQ(main->listbox_fatture()->rowCount(), 0);
}

// Success shows on the tick after the one that first sees the end; a new import after a
// failure shows no failure until it fails itself.
TEST_F(PreferenzeWindowTest, MonitorTicks)
{
    // A truncated root element makes the only file unreadable, so the first import fails.
    put(QStringLiteral("rotta.xml"), QByteArrayLiteral("<FatturaElettronica>"));
    preferenzeWindow *window = preferenzeWindow::instance();
    window->gui_directoryDiLavoro()->setPlainText(folder());
    window->gui_aggiornaDirectory()->click();
    // Stopping the timer lets the test drive each tick by calling the tick action directly, with
    // the thread's state fixed between calls.
    window->timer_importaFatture()->stop();
    ASSERT_TRUE(waitFor([window] { return !window->thread_importaFatture()->isRunning(); }));
    // A failure is reported on the first tick after the thread ends, unlike success below, which
    // needs two.
    window->timer_importaFatture_Action();
    EXPECT_EQ(message().value(0), QStringLiteral("Non riesco a caricare una fattura!"));
    dismissMessageWindow();

    QFile::remove(folder() + QStringLiteral("/rotta.xml"));
    put(QStringLiteral("buona.xml"), InvoiceBuilder::xml({}));
    // The second press restarts the import with the failure still recorded from the first run.
    window->gui_aggiornaDirectory()->click();
    window->timer_importaFatture()->stop();
    // A tick at once sees a fresh report, not the failure before.
    window->timer_importaFatture_Action();
    EXPECT_EQ(messageWindow::existing(), nullptr);
    ASSERT_TRUE(waitFor([window] { return !window->thread_importaFatture()->isRunning(); }));
    // The first tick after the end sets the progress to 100 but reports nothing yet and leaves the
    // buttons off.
    window->timer_importaFatture_Action();
    EXPECT_EQ(window->ProgressBar1()->value(), 100);
    EXPECT_EQ(messageWindow::existing(), nullptr);
    expectButtonsEnabled(window, false);
    // The following tick shows the success message and status, and turns the buttons back on.
    window->timer_importaFatture_Action();
    EXPECT_EQ(message().value(0), QStringLiteral("Importazione terminata con successo"));
    EXPECT_EQ(window->gui_labelVersione()->text(), QStringLiteral("Importazione terminata: ho caricato 1 fatture"));
    expectButtonsEnabled(window, true);
}

// A failure is reported as soon as its file is met, while a file read beside it may still
// be under way (here: held back until the test lets it go). Pressing again at once starts a
// new import that reports its own outcome, never the failure before.
TEST_F(PreferenzeWindowTest, PressRightAfterAFailureStartsAFreshImport)
{
    // Well-formed XML with a root that is no invoice, so the import fails on it; it sorts before
    // b_lenta.xml, which the reader below holds back.
    put(QStringLiteral("a_bad.xml"), QByteArrayLiteral("<?xml version=\"1.0\"?><r/>"));
    put(QStringLiteral("b_lenta.xml"), InvoiceBuilder::xml({}));
    std::promise<void> release;
    // A shared future lets every reader call, from either import, wait on the same release.
    const std::shared_future<void> released = release.get_future().share();
    // Whatever happens below, the held reader goes on before the window is torn down.
    const std::unique_ptr<std::promise<void>, void (*)(std::promise<void> *)> letGo(&release, [](std::promise<void> *p) {
        // A second set_value throws future_error; it is swallowed because the test usually
        // releases the readers itself below.
        try {
            p->set_value();
        } catch (const std::future_error &) {
        }
    });
    preferenzeWindow *window = preferenzeWindow::instance();
    // Replaces how files are read: b_lenta.xml blocks until release, every other file goes through
    // the normal EntryReading::read.
    window->thread_importaFatture()->setEntryReader([released](const QString &path) {
        if (path.endsWith(QStringLiteral("b_lenta.xml")))
            released.wait();
        return EntryReading::read(path);
    });
    // Written once at the start of each import run, so its count tells how many runs started.
    const QString phase1 = QStringLiteral("preferenzeWindow.thread_importaFatture.Run - Fase 1 - ottengo i percorsi dei files");

    importAndWait(window, folder());
    // The failure is shown while b_lenta.xml is still blocked, and the buttons are on again.
    EXPECT_TRUE(message().value(2).startsWith(QStringLiteral("Il file 'a_bad.xml' non è di tipo fattura"))) << message().value(2).toStdString();
    expectButtonsEnabled(window, true);
    EXPECT_EQ(logLines(m_current).count(phase1), 1);

    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/a_bad.xml")));
    dismissMessageWindow();
    // a_bad.xml is gone, so this new run can only succeed once b_lenta.xml is released.
    window->gui_aggiornaDirectory()->click();
    expectButtonsEnabled(window, false);
    // The next tick sees the new import under way, not the failure of the last one.
    window->timer_importaFatture_Action();
    EXPECT_EQ(messageWindow::existing(), nullptr) << message().value(2).toStdString();
    EXPECT_EQ(window->gui_labelVersione()->text(), QStringLiteral("Importazione in corso..."));
    expectButtonsEnabled(window, false);

    // Lets the held reads of b_lenta.xml go on, so the new import can finish and be reported.
    release.set_value();
    ASSERT_TRUE(waitFor([] { return messageWindow::existing() && messageWindow::existing()->isVisible(); }, 20000));
    EXPECT_EQ(message().value(0), QStringLiteral("Importazione terminata con successo"));
    EXPECT_EQ(window->gui_labelVersione()->text(), QStringLiteral("Importazione terminata: ho caricato 1 fatture"));
    // Two runs started, one for each press.
    EXPECT_EQ(logLines(m_current).count(phase1), 2);
}

// An invoice whose file name is not UTF-8 (Latin-1, copied from an old disk) is imported, and
// clicking it in the main window opens that very file.
TEST_F(PreferenzeWindowTest, InvoiceNamedInLatin1OpensFromTheMainWindow)
{
    InvoiceBuilder::Invoice values;
    values.fornitore = InvoiceBuilder::company(QStringLiteral("Vecchio Disco S.n.c."));
    const QByteArray bytes = InvoiceBuilder::xml(values);
    {
        // std::ofstream takes the name as raw bytes, so the file keeps a name that is not valid
        // UTF-8 instead of one converted through QString.
        std::ofstream file((QFile::encodeName(folder()) + "/fattura\xe8.xml").toStdString(), std::ios::binary);
        file.write(bytes.constData(), bytes.size());
        ASSERT_TRUE(file.good());
    }

    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow *main = mainWindow::instance();
    preferenzeWindow *window = preferenzeWindow::instance();
    importAndWait(window, folder());
    // The non-UTF-8 name does not stop the import: one invoice is loaded.
    EXPECT_EQ(message().value(2), QStringLiteral("Importazione terminata: ho caricato 1 fatture\r\nPuoi chiudere la finestra di preferenze."));
    dismissMessageWindow();
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_EQ(rowsOf(main->listbox_fornitori()), (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("Vecchio Disco S.n.c.")}}));
    // Clicking the supplier's name fills the invoice list with that supplier's single invoice.
    clickCell(main->listbox_fornitori(), 0, 1);
    ASSERT_EQ(main->listbox_fatture()->rowCount(), 1);
    // Clearing the open document first means a non-null fileXML after the click can only come from
    // opening this invoice.
    App::instance()->setFileXML(nullptr);
    clickCell(main->listbox_fatture(), 0, 1);
    // If a message window appeared anyway, its three lines are printed joined by "|".
    EXPECT_EQ(messageWindow::existing(), nullptr) << message().join(QLatin1Char('|')).toStdString();
    EXPECT_NE(App::instance()->fileXML(), nullptr);
    EXPECT_TRUE(main->gui_stampaFatturaSingola()->isEnabled());
}

// The ends that no file causes get their own words, and the archive keeps its rows.
TEST_F(PreferenzeWindowTest, OtherFailuresAreToldAsWhatTheyAre)
{
    // One row per failure that no single file causes: its heading, the start of its explanation
    // and its status label.
    const struct {
        const char *what;
        // Each prepare sets up the failure and returns the text to type as the folder.
        std::function<QString(PreferenzeWindowTest &)> prepare; // gives the folder text
        QString cosa;
        QString spiegaStart;
        QString status;
    } cases[] = {
        {"missing folder", [](PreferenzeWindowTest &t) { return t.folder() + QStringLiteral("/mancante"); },
         QStringLiteral("Non trovo la cartella di lavoro!"), QStringLiteral("La cartella '%1/mancante' non esiste o non si può leggere\r\n"),
         QStringLiteral("Importazione FALLITA: la cartella di lavoro non esiste o non si può leggere")},
        {"no archive", [](PreferenzeWindowTest &t) {
             // Removes the archive so it cannot be opened; an invoice is written so the import has
             // a file to load.
             QFile::remove(kArchive);
             t.put(QStringLiteral("a.xml"), InvoiceBuilder::xml({}));
             return t.folder();
         },
         QStringLiteral("Non riesco ad aprire il database!"), QStringLiteral("Errore: "),
         QStringLiteral("Importazione FALLITA: il database non si può aprire")},
        {"no table", [](PreferenzeWindowTest &t) {
             // Drops the invoice table so the update step fails with "no such table: fatture".
             SqliteDatabase database(kArchive);
             database.connect();
             database.execute(QStringLiteral("DROP TABLE fatture;"));
             database.commit();
             t.put(QStringLiteral("a.xml"), InvoiceBuilder::xml({}));
             return t.folder();
         },
         QStringLiteral("Non riesco ad aggiornare il database!"), QStringLiteral("Errore: no such table: fatture\r\n"),
         QStringLiteral("Importazione FALLITA: il database non è stato aggiornato")},
    };
    // Each case reseeds the archive with one row from supplier "Vecchio" and empties the folder,
    // so no case sees another's files.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeArchive(m_current, QStringLiteral("INSERT INTO fatture VALUES (0,'v.xml','/v.xml','Vecchio','1','2018-01-01','C');"));
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        const QString folderText = c.prepare(*this);
        preferenzeWindow *window = preferenzeWindow::instance();
        importAndWait(window, folderText);
        const QStringList shown = message();
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown.at(0), c.cosa);
        EXPECT_EQ(shown.at(1), kImportPlace);
        // Only the start of the explanation is compared, because the rest may carry further
        // detail.
        EXPECT_TRUE(shown.at(2).startsWith(QString(c.spiegaStart).replace(QStringLiteral("%1"), folder()))) << shown.at(2).toStdString();
        EXPECT_EQ(window->gui_labelVersione()->text(), c.status);
        expectButtonsEnabled(window, true);
        dismissMessageWindow();
        // The archive may be gone, as in the no-archive case, or have no table, in which case
        // select gives nothing; where rows can be read, only the seeded row may be there.
        if (QFile::exists(kArchive)) {
            SqliteDatabase database(kArchive);
            ASSERT_TRUE(database.connect());
            const auto rows = database.select(QStringLiteral("SELECT fornitore FROM fatture;"));
            if (rows) {
                EXPECT_EQ(*rows, SqliteDatabase::Rows({{QStringLiteral("Vecchio")}}));
            }
        }
        // Closing and delivering deferred deletion makes the next case get a fresh window.
        EXPECT_TRUE(window->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Valid version files: each body is compared with the program's own version, which the cases treat
// as 1.1, with a dot or a comma as the decimal sign.
TEST_F(PreferenzeWindowTest, VersionCheckAnswers)
{
    LoopbackHttpServer server;
    // The probe URL ends in "/" and gets a HEAD; the site URL is the base the version file's path
    // is appended to.
    qputenv("CARTEGGIARIA_PROBE_URL", (server.address() + QStringLiteral("/")).toUtf8());
    qputenv("CARTEGGIARIA_SITE_URL", server.address().toUtf8());
    const QString site = QStringLiteral("\r\nPuoi scaricarla su ") + server.address();
    const struct {
        const char *what;
        QByteArray body;
        QString label;
    } cases[] = {
        {"newer, with news", "1.2\r\nNovità", kNewer + QStringLiteral("1.2\r\nNovità") + site},
        {"the same version", "1.1", kCurrent},
        {"an older one", "1.0", kCurrent},
        {"newer, written with a comma", "1,2", kNewer + QStringLiteral("1,2") + site},
        {"the same, written with a comma", "1,1", kCurrent},
        {"older, written with a comma", "1,0", kCurrent},
        {"nought", "0", kCurrent},
        {"markup stays text", "2 <b>grassetto</b>", kNewer + QStringLiteral("2 <b>grassetto</b>") + site},
        {"news up to the 64 KiB limit", "2 " + QByteArray(64 * 1024 - 2, 'x'),
         kNewer + QStringLiteral("2 ") + QString(64 * 1024 - 2, QLatin1Char('x')) + site},
    };
    preferenzeWindow *window = preferenzeWindow::instance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.setAnswer(200, c.body);
        // The click returns only after the check has ended, so the label and log can be read at
        // once.
        window->gui_controllaVersione()->click();
        EXPECT_EQ(window->gui_labelVersione()->text(), c.label);
        EXPECT_EQ(logLines(m_current).last(), kVersionLogLine);
        EXPECT_EQ(messageWindow::existing(), nullptr);
    }
    // The first check's first two requests: a HEAD to the probe, then a GET of the version file.
    EXPECT_EQ(server.requests().mid(0, 2), (QStringList{QStringLiteral("HEAD / HTTP/1.1"), QStringLiteral("GET /VersioneCarteggiaria.txt HTTP/1.1")}));
}

// Whatever keeps the version file from being read is told as a check that could not be made,
// never as "no newer version": the status line stays as it was, and the log line is written.
TEST_F(PreferenzeWindowTest, VersionCheckThatCouldNotReadTheFile)
{
    // The probe is a separate server the cases leave alone, so every failure here is in fetching
    // or reading the version file.
    LoopbackHttpServer probe;
    LoopbackHttpServer server;
    qputenv("CARTEGGIARIA_PROBE_URL", (probe.address() + QStringLiteral("/")).toUtf8());
    const struct {
        const char *what;
        QString site; // the server's own when empty
        LoopbackHttpServer::Behaviour behaviour;
        int status; // 0: the body is the whole answer, status line included
        QByteArray body;
    } cases[] = {
        {"a name that never resolves", QStringLiteral("http://carteggiaria.invalid"), LoopbackHttpServer::Behaviour::Answer, 200, "9"},
        {"a refused connection", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), LoopbackHttpServer::Behaviour::Answer, 200, "9"},
        {"no answer in 30 seconds", QString(), LoopbackHttpServer::Behaviour::Silent, 200, "9"},
        {"status 404", QString(), LoopbackHttpServer::Behaviour::Answer, 404, "9"},
        {"status 500", QString(), LoopbackHttpServer::Behaviour::Answer, 500, "9"},
        {"status 204", QString(), LoopbackHttpServer::Behaviour::Answer, 204, ""},
        {"a body that is no number", QString(), LoopbackHttpServer::Behaviour::Answer, 200, "abc"},
        {"a page instead of the file", QString(), LoopbackHttpServer::Behaviour::Answer, 200, "<html>versione 9</html>"},
        {"an empty body", QString(), LoopbackHttpServer::Behaviour::Answer, 200, ""},
        {"a status line in lower case", QString(), LoopbackHttpServer::Behaviour::Answer, 0,
         "http/1.1 200 OK\r\nContent-Length: 3\r\n\r\n1,9"},
        {"version HTTP/a.b", QString(), LoopbackHttpServer::Behaviour::Answer, 0, "HTTP/a.b 200 OK\r\nContent-Length: 3\r\n\r\n1,9"},
        // The file holds a number and perhaps a line of news: what runs past 64 KiB is not it.
        {"a body longer than 64 KiB", QString(), LoopbackHttpServer::Behaviour::Answer, 200, "2 " + QByteArray(1024 * 1024, 'x')},
    };
    preferenzeWindow *window = preferenzeWindow::instance();
    // A label the check never writes, so any change to it shows that a failed check touched the
    // status line.
    window->gui_labelVersione()->setText(QStringLiteral("com'era"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("CARTEGGIARIA_SITE_URL", (c.site.isEmpty() ? server.address() : c.site).toUtf8());
        if (c.status == 0)
            server.setRawAnswer(c.body);
        else
            server.setAnswer(c.status, c.body);
        // Behaviour is set in every case, so Silent from one case does not carry into the next.
        server.setBehaviour(c.behaviour);
        const int logged = logLines(m_current).size();
        window->gui_controllaVersione()->click();
        EXPECT_EQ(message(), (QStringList{kUnreadable, kVersionPlace, kCannotCheck}));
        ASSERT_NE(messageWindow::existing(), nullptr);
        EXPECT_EQ(messageWindow::existing()->backdrop(), Pictures::message_Warning());
        EXPECT_EQ(window->gui_labelVersione()->text(), QStringLiteral("com'era"));
        // Exactly one new log line: a failed version file still writes kVersionLogLine.
        EXPECT_EQ(logLines(m_current).mid(logged), QStringList{kVersionLogLine});
        dismissMessageWindow();
    }
}

// The version file is asked of the program's own site: a redirect to another server is not
// followed, one within the same server is.
TEST_F(PreferenzeWindowTest, VersionCheckFollowsNoRedirectToAnotherServer)
{
    LoopbackHttpServer probe;
    LoopbackHttpServer site;
    LoopbackHttpServer otherAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    LoopbackHttpServer otherPort;
    ASSERT_TRUE(otherAddress.isListening());
    otherAddress.setAnswer(200, "9");
    otherPort.setAnswer(200, "9");
    // Only this path answers with a version; the site's other answers are set per case to
    // redirects.
    site.setAnswerAt("/nuovo/VersioneCarteggiaria.txt", 200, "1,5");
    qputenv("CARTEGGIARIA_PROBE_URL", (probe.address() + QStringLiteral("/")).toUtf8());
    qputenv("CARTEGGIARIA_SITE_URL", site.address().toUtf8());
    const QString file = QStringLiteral("/VersioneCarteggiaria.txt");
    const struct {
        const char *what;
        int status;
        QString location;
        QString label; // empty: the check could not be made
    } cases[] = {
        {"another address", 302, otherAddress.address() + file, QString()},
        {"another port", 301, otherPort.address() + file, QString()},
        {"another address, kept method", 307, otherAddress.address() + file, QString()},
        {"the same server", 301, site.address() + QStringLiteral("/nuovo") + file,
         kNewer + QStringLiteral("1,5\r\nPuoi scaricarla su ") + site.address()},
        {"the same server, a relative path", 302, QStringLiteral("/nuovo") + file,
         kNewer + QStringLiteral("1,5\r\nPuoi scaricarla su ") + site.address()},
    };
    preferenzeWindow *window = preferenzeWindow::instance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window->gui_labelVersione()->setText(QStringLiteral("com'era"));
        // An empty body plus a Location header: 301, 302 and 307 differ in status only.
        site.setAnswer(c.status, QByteArray(), "Location: " + c.location.toUtf8() + "\r\n");
        window->gui_controllaVersione()->click();
        // An empty expected label marks a redirect that must not be followed; the check then fails
        // as an unreadable file.
        if (c.label.isEmpty()) {
            EXPECT_EQ(message(), (QStringList{kUnreadable, kVersionPlace, kCannotCheck}));
            EXPECT_EQ(window->gui_labelVersione()->text(), QStringLiteral("com'era"));
        } else {
            EXPECT_EQ(message(), QStringList());
            EXPECT_EQ(window->gui_labelVersione()->text(), c.label);
        }
        dismissMessageWindow();
    }
    // No connection at all shows the redirects to another address or port were refused before any
    // attempt to reach them.
    EXPECT_EQ(otherAddress.connections(), 0);
    EXPECT_EQ(otherPort.connections(), 0);
}

// A broken server that sends header lines, or a body, without end: the check gives up on it,
// closes the connection and reads no more, whether it was the probe or the version file, and
// shows no version.
TEST_F(PreferenzeWindowTest, VersionCheckClosesAnEndlessAnswer)
{
    // probe picks whether the endless server stands in for the probe or for the version file; the
    // other role is played by a normal server.
    const struct {
        const char *what;
        bool probe;
        EndlessAnswerServer::Shape shape;
        QString cosa;
    } cases[] = {
        {"probe, endless header lines", true, EndlessAnswerServer::Shape::ManyLines, kOffline},
        {"probe, one endless header line", true, EndlessAnswerServer::Shape::OneLine, kOffline},
        {"version file, endless header lines", false, EndlessAnswerServer::Shape::ManyLines, kUnreadable},
        {"version file, one endless header line", false, EndlessAnswerServer::Shape::OneLine, kUnreadable},
        {"version file, endless body", false, EndlessAnswerServer::Shape::Body, kUnreadable},
    };
    preferenzeWindow *window = preferenzeWindow::instance();
    window->gui_labelVersione()->setText(QStringLiteral("com'era"));
    LoopbackHttpServer probe;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EndlessAnswerServer broken(c.shape);
        // With probe false the probe goes to a normal server, so the failure lands on the version
        // file and the heading is kUnreadable.
        qputenv("CARTEGGIARIA_PROBE_URL", ((c.probe ? broken.address() : probe.address()) + QStringLiteral("/")).toUtf8());
        qputenv("CARTEGGIARIA_SITE_URL", broken.address().toUtf8());
        window->gui_controllaVersione()->click();
        EXPECT_EQ(message().value(0), c.cosa);
        EXPECT_EQ(window->gui_labelVersione()->text(), QStringLiteral("com'era"));
        // One connection: the check does not retry a broken answer.
        EXPECT_EQ(broken.connections(), 1);
        // The server stops feeding only when the client has closed, which shows the check let go
        // of the connection.
        EXPECT_TRUE(waitFor([&broken] { return !broken.feeding(); }, 3000))
            << "the connection is still read after the check";
        dismissMessageWindow();
    }
}

// Behind an HTTP proxy the check sends the proxy plain requests in absolute form, which a
// proxy that opens no tunnel to port 80 answers; a host that no_proxy names is asked directly.
TEST_F(PreferenzeWindowTest, VersionCheckThroughAnHttpProxy)
{
    LoopbackHttpServer proxy;
    LoopbackHttpServer site;
    site.setAnswer(200, "1,6");
    // Nobody listens there: only the proxy can answer for it.
    const QString behind = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    const QString file = QStringLiteral("/VersioneCarteggiaria.txt");
    // The proxy answers only the absolute-form request for the file, so a direct request or a
    // tunnel would not get "1,5".
    proxy.setAnswerAt((behind + file).toUtf8(), 200, "1,5");
    qputenv("http_proxy", proxy.address().toUtf8());
    const struct {
        const char *what;
        QString server; // of the probe and of the version file
        QByteArray noProxy;
        QString version;
        QStringList proxied; // the requests the proxy gets
    } cases[] = {
        {"through the proxy", behind, "", QStringLiteral("1,5"),
         {QStringLiteral("HEAD %1/ HTTP/1.1").arg(behind), QStringLiteral("GET %1%2 HTTP/1.1").arg(behind, file)}},
        {"past it, to a host that no_proxy names", site.address(), "localhost,127.0.0.1", QStringLiteral("1,6"), {}},
    };
    preferenzeWindow *window = preferenzeWindow::instance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("no_proxy", c.noProxy);
        qputenv("CARTEGGIARIA_PROBE_URL", (c.server + QStringLiteral("/")).toUtf8());
        qputenv("CARTEGGIARIA_SITE_URL", c.server.toUtf8());
        // Counting first lets mid() return only this case's proxied requests.
        const qsizetype proxiedBefore = proxy.requests().size();
        window->gui_controllaVersione()->click();
        EXPECT_EQ(message(), QStringList());
        EXPECT_EQ(window->gui_labelVersione()->text(), kNewer + c.version + QStringLiteral("\r\nPuoi scaricarla su ") + c.server);
        EXPECT_EQ(proxy.requests().mid(proxiedBefore), c.proxied);
        dismissMessageWindow();
    }
}

// A server that sends a byte now and then is never silent for long; the check still ends at
// its overall limit, with the same messages, whether the probe or the version file comes
// slowly, its head or its body.
TEST_F(PreferenzeWindowTest, VersionCheckEndsAtItsOverallLimitWhenTheServerIsSlow)
{
    // The program's own limits, far too long to wait for here.
    const preferenzeWindow::VersionCheckLimits real = preferenzeWindow::kVersionCheckLimits;
    // The real limits: probe silent for 1 s or taking 30 s in all, version file silent for 30 s or
    // taking 90 s in all.
    EXPECT_EQ(real.probe.silence, 1s);
    EXPECT_EQ(real.probe.overall, 30s);
    EXPECT_EQ(real.versionFile.silence, 30s);
    EXPECT_EQ(real.versionFile.overall, 90s);
    // Each pair is {silence, overall}: probe {1 s, 2 s}, version file {1 s, 3 s}, short enough to
    // wait for.
    preferenzeWindow::setVersionCheckLimits({{1s, 2s}, {1s, 3s}});
    const struct {
        const char *what;
        bool probe;
        EndlessAnswerServer::Shape shape;
        QString cosa;
        std::chrono::milliseconds overall;
    } cases[] = {
        {"probe, head", true, EndlessAnswerServer::Shape::ManyLines, kOffline, 2s},
        {"version file, head", false, EndlessAnswerServer::Shape::ManyLines, kUnreadable, 3s},
        {"version file, body", false, EndlessAnswerServer::Shape::Body, kUnreadable, 3s},
    };
    preferenzeWindow *window = preferenzeWindow::instance();
    LoopbackHttpServer probe;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A header line every third of a second or so, a body byte every few milliseconds.
        EndlessAnswerServer slow(c.shape, 5ms);
        qputenv("CARTEGGIARIA_PROBE_URL", ((c.probe ? slow.address() : probe.address()) + QStringLiteral("/")).toUtf8());
        qputenv("CARTEGGIARIA_SITE_URL", slow.address().toUtf8());
        QElapsedTimer clock;
        clock.start();
        window->gui_controllaVersione()->click();
        const std::chrono::milliseconds took(clock.elapsed());
        // A server trickling every few milliseconds never hits the 1-second silence limit, so
        // ending 100 ms or more before the overall limit would mean it was taken as silent.
        EXPECT_GE(took, c.overall - 100ms) << "the server was taken as silent";
        // Ending within a second past the overall limit shows that limit was applied to the whole
        // exchange.
        EXPECT_LT(took, c.overall + 1s);
        EXPECT_EQ(message().value(0), c.cosa);
        EXPECT_TRUE(waitFor([&slow] { return !slow.feeding(); }, 3000)) << "the connection is still read after the check";
        dismissMessageWindow();
    }
}

// A name server that never answers holds the system's resolver for as long as resolv.conf
// allows: 10 seconds with its default options, a minute with "options timeout:30". The check's
// limits hold for the name lookup all the same, whether the probe's name or the version file's
// is looked up, and it ends with the same messages. Each case runs in a child, this same
// program running only the disabled test below, whose resolver asks such a server and nothing
// else; it tells the time the check took and what the window said.
const char kSilentLookupCase[] = "CARTEGGIARIA_SILENT_LOOKUP_CASE";
// A name the resolver sends to the name server: none of the names it answers by itself.
const QString kSilentSite = QStringLiteral("http://silenzio.carteggiaria.test");
// The label set before the check; the child reports the label afterwards so the parent can see it
// was left as it was.
const QString kAsItWas = QStringLiteral("com'era");

// One silent-lookup case: resolver options for the child, the stage whose name is looked up, the
// limits to set, and the heading and end time expected.
struct SilentLookupCase {
    const char *what;
    QByteArray options; // of resolv.conf
    bool probe;         // the probe's name is looked up, or the version file's
    preferenzeWindow::VersionCheckLimits limits;
    QString cosa;
    std::chrono::milliseconds end; // the limit the check ends at
};

// The end is the smaller of the looked-up stage's silence and overall limits. Real probe limits {1
// s, 30 s} end at 1 s even with a 30-second resolver timeout; probe {5 s, 2 s} ends at 2 s;
// version file {2 s, 90 s} ends at 2 s and {30 s, 3 s} at 3 s.
const SilentLookupCase kSilentLookupCases[] = {
    {"probe, the resolver's own options", "", true, preferenzeWindow::kVersionCheckLimits, kOffline, 1s},
    {"probe, options timeout:30", "options timeout:30", true, preferenzeWindow::kVersionCheckLimits, kOffline, 1s},
    {"probe, its overall limit first", "options timeout:30", true,
     {{5s, 2s}, preferenzeWindow::kVersionCheckLimits.versionFile}, kOffline, 2s},
    {"version file, its silence limit", "options timeout:30", false,
     {preferenzeWindow::kVersionCheckLimits.probe, {2s, 90s}}, kUnreadable, 2s},
    {"version file, its overall limit first", "options timeout:30", false,
     {preferenzeWindow::kVersionCheckLimits.probe, {30s, 3s}}, kUnreadable, 3s},
};

TEST_F(PreferenzeWindowTest, VersionCheckEndsWithinItsLimitsWhenTheNameServerIsSilent)
{
    // Without a listening name server the child would have nothing to ask, so the test is skipped
    // with the server's reason.
    SilentNameServer nameServer;
    if (!nameServer.isListening())
        GTEST_SKIP() << nameServer.whyNotListening().toStdString();
    // Iterating by index because the index, not the case, is what the child gets through the
    // environment.
    for (size_t i = 0; i < std::size(kSilentLookupCases); ++i) {
        const SilentLookupCase &c = kSilentLookupCases[i];
        SCOPED_TRACE(c.what);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Nothing may answer for the name server: no proxy, and no resolver options from elsewhere.
        for (const char *variable : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY",
                                     "RES_OPTIONS", "LOCALDOMAIN", "HOSTALIASES"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QString::fromLatin1(kSilentLookupCase), QString::number(i));
        child.setProcessEnvironment(environment);
        // Gives the child a resolver configuration that names only this server, with the case's
        // options line.
        nameServer.pointResolverAt(child, c.options);
        // Runs this same binary with only the disabled child test selected; the variable set above
        // is what lets it run.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=PreferenzeWindowTest.DISABLED_SilentLookupChild")});
        // Up to 180 seconds, well past the one-minute resolver timeout, so a check that ignores
        // its limits shows up in the times below instead of hanging the test.
        ASSERT_TRUE(child.waitForFinished(180000));
        // The child exits with this code when it cannot have a resolver configuration of its own.
        if (child.exitCode() == SilentNameServer::kNoResolverExitCode)
            GTEST_SKIP() << "the child cannot have a resolv.conf of its own; that needs root";
        QStringList said;
        // Only the "ESITO" line counts; its fields are percent-encoded so that spaces inside them
        // cannot split them, and after decoding they are the time, the heading and the label.
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("ESITO "))
                for (const QByteArray &field : line.split(' ').mid(1))
                    said.append(QString::fromUtf8(QByteArray::fromPercentEncoding(field)));
        }
        // A lookup left behind must not keep the child from ending cleanly, sanitizers included.
        const std::string errors = child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors;
        EXPECT_EQ(child.exitCode(), 0) << errors;
        ASSERT_EQ(said.size(), 3) << errors;
        // takeQueries shows the name really reached the silent server, so the time measured is the
        // lookup's.
        EXPECT_GT(nameServer.takeQueries(), 0) << "the name was never asked of the name server";
        const std::chrono::milliseconds took(said.at(0).toLongLong());
        // The check must end no more than 100 ms before its limit and less than 1500 ms after it.
        EXPECT_GE(took, c.end - 100ms);
        EXPECT_LT(took, c.end + 1500ms);
        EXPECT_EQ(said.at(1), c.cosa);
        EXPECT_EQ(said.at(2), kAsItWas);
    }
}

// Child side of the silent-lookup test: runs one case picked by index and prints its result for
// the parent.
TEST_F(PreferenzeWindowTest, DISABLED_SilentLookupChild)
{
    bool isChild = false;
    // isChild stays false when the variable is missing or not a number, so a normal run of this
    // test only skips.
    const int index = qEnvironmentVariableIntValue(kSilentLookupCase, &isChild);
    if (!isChild || index < 0 || static_cast<size_t>(index) >= std::size(kSilentLookupCases))
        GTEST_SKIP() << "runs only as the child of VersionCheckEndsWithinItsLimitsWhenTheNameServerIsSilent";
    const SilentLookupCase &c = kSilentLookupCases[index];
    LoopbackHttpServer probe;
    // The silent name is given either to the probe or to the site; a probe on a local server lets
    // the check reach the version file's lookup.
    qputenv("CARTEGGIARIA_PROBE_URL", ((c.probe ? kSilentSite : probe.address()) + QStringLiteral("/")).toUtf8());
    qputenv("CARTEGGIARIA_SITE_URL", kSilentSite.toUtf8());
    preferenzeWindow::setVersionCheckLimits(c.limits);
    preferenzeWindow *window = preferenzeWindow::instance();
    window->gui_labelVersione()->setText(kAsItWas);
    QElapsedTimer clock;
    clock.start();
    window->gui_controllaVersione()->click();
    const qint64 took = clock.elapsed();
    // Percent-encoding leaves no spaces in a field, so the parent can split the line on spaces.
    std::printf("ESITO %lld %s %s\n", static_cast<long long>(took), message().value(0).toUtf8().toPercentEncoding().constData(),
                window->gui_labelVersione()->text().toUtf8().toPercentEncoding().constData());
    // Flushing makes sure the line reaches the parent's pipe even if the process ends in an
    // unusual way.
    std::fflush(stdout);
}

TEST_F(PreferenzeWindowTest, VersionCheckOffline)
{
    // A port nobody listens on, and a server that never answers: both in about a second.
    const quint16 port = closedPort();
    LoopbackHttpServer silent;
    silent.setBehaviour(LoopbackHttpServer::Behaviour::Silent);
    const QString probes[] = {QStringLiteral("http://127.0.0.1:%1/").arg(port), silent.address() + QStringLiteral("/")};

    preferenzeWindow *window = preferenzeWindow::instance();
    window->gui_labelVersione()->setText(QStringLiteral("com'era"));
    for (const QString &probe : probes) {
        SCOPED_TRACE(probe.toStdString());
        qputenv("CARTEGGIARIA_PROBE_URL", probe.toUtf8());
        const int logged = logLines(m_current).size();
        QElapsedTimer clock;
        clock.start();
        window->gui_controllaVersione()->click();
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_EQ(message(), (QStringList{QStringLiteral("Sembra che tu non sia connesso online..."),
                                          QStringLiteral("Locazione: preferenzeWindow.gui_controllaVersione.Action"),
                                          QStringLiteral("Non riesco a controllare la presenza di una versione aggiornata!")}));
        EXPECT_EQ(messageWindow::existing()->backdrop(), Pictures::message_Warning());
        EXPECT_EQ(window->gui_labelVersione()->text(), QStringLiteral("com'era"));
        // No log line: a check that fails at the probe never reaches the step that writes
        // kVersionLogLine.
        EXPECT_EQ(logLines(m_current).size(), logged);
        dismissMessageWindow();
    }
}

} // namespace
