/*
 * Checks what the application does at start-up and how it logs. A global test environment lets the
 * pending opening event run once inside a temporary working folder and configuration folder, and
 * records the log before and after a second pass of the event loop. The other tests call
 * Event_Open and App::Log directly, each with its own configuration folder. Log lines end in CRLF,
 * and the expected banner is rebuilt from App::startLine for the day of the run. Failures to write
 * the log are checked both on the GUI thread, where a single message window appears, and on
 * another thread, where nothing is shown.
 */
#include "app/App.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/messageWindow.h"

#include "tests/support/AppOutput.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WorkingFolder.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Sixty-three hyphens form the lines above and below the start line in the banner.
const QByteArray kHyphens(63, '-');

// Keeps the program's start-up away from the user's files: the pending opening event runs
// once here, in a temporary working folder with a temporary configuration folder, and what
// it logged is kept for the tests below.
class StartUpEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
        PreferencesModule::setApplicationDataFolder(s_config.path());
        WorkingFolder folder;
        // Reading the date both before and after the event lets the check accept either day if the
        // run crosses midnight.
        s_dayBefore = QDate::currentDate();
        QCoreApplication::processEvents();
        s_dayAfter = QDate::currentDate();
        s_startUpLog = folder.read(QStringLiteral("carteggiaria.log"));
        // A second pass of the event loop must append nothing. The log read after it is compared
        // with the first read to show that the opening event ran only once.
        QCoreApplication::processEvents();
        s_startUpLogLater = folder.read(QStringLiteral("carteggiaria.log"));
    }

    // Lives for the whole program, so every test can point the preferences back here when it
    // finishes.
    static inline QTemporaryDir s_config;
    static inline QByteArray s_startUpLog;
    static inline QByteArray s_startUpLogLater;
    static inline QDate s_dayBefore;
    static inline QDate s_dayAfter;
};

// Registered during static initialisation, before the tests run. Google Test takes ownership of
// the environment, and the pointer is kept only so that the call is made.
const auto *const startUpEnvironment = ::testing::AddGlobalTestEnvironment(new StartUpEnvironment);

QByteArray banner(const QDate &day)
{
    // The expected log for one start: two blank lines, the start line between hyphen lines, three
    // line breaks, then the two App.Open messages, all with CRLF endings.
    return "\r\n\r\n" + kHyphens + "\r\n" + App::startLine(day).toUtf8() + "\r\n" + kHyphens
        + "\r\n\r\n\r\n"
          "App.Open - Sono sotto Windows quindi uso il GDIPlus\r\n"
          "App.Open - Setto le preferenze\r\n";
}

bool isOneOfTheBanners(const QByteArray &log)
{
    return log == banner(StartUpEnvironment::s_dayBefore) || log == banner(StartUpEnvironment::s_dayAfter);
}

// Closes the message window the way the user does and lets it be destroyed.
int openMessageWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<messageWindow *>(widget) && widget->isVisible())
            ++count;
    }
    return count;
}

class AppTest : public ::testing::Test
{
protected:
    // Each test gets an empty configuration folder, so any preferences file it finds there was
    // written by the test itself.
    void SetUp() override { PreferencesModule::setApplicationDataFolder(m_config.path()); }
    void TearDown() override
    {
        dismissMessageWindow();
        // The member folder is deleted right after TearDown. Pointing the preferences back to the
        // shared folder keeps later code from using a path that no longer exists.
        PreferencesModule::setApplicationDataFolder(StartUpEnvironment::s_config.path());
    }

    QString preferencesFile() const
    {
        return QDir(m_config.path()).filePath(QStringLiteral("PreferenzeCarteggiaria/PreferenzeCarteggiaria.pref"));
    }

    QTemporaryDir m_config;
};

TEST(AppStartUp, TheOpeningEventRunsOnceWhenTheEventLoopStarts)
{
    EXPECT_TRUE(isOneOfTheBanners(StartUpEnvironment::s_startUpLog)) << StartUpEnvironment::s_startUpLog.constData();
    EXPECT_EQ(StartUpEnvironment::s_startUpLogLater, StartUpEnvironment::s_startUpLog);
}

TEST(AppStartUp, VersionAndBuildDate)
{
    EXPECT_EQ(App::MajorVersion, 1);
    EXPECT_EQ(App::MinorVersion, 1);
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.1"));
    // The application object is the Qt application instance itself.
    ASSERT_EQ(App::instance(), QCoreApplication::instance());

    QDateTime first = App::BuildDate();
    EXPECT_EQ(first, QDateTime(QDate(2019, 10, 2), QTime(13, 43, 53), Qt::LocalTime));
    // Changing the returned copy must not change what the next call to BuildDate gives.
    first = first.addDays(1);
    EXPECT_EQ(App::BuildDate(), QDateTime(QDate(2019, 10, 2), QTime(13, 43, 53), Qt::LocalTime));
}

TEST(AppStartUp, SharedPropertiesStartEmpty)
{
    // Nothing has set these shared values yet: the button date is zero and no XML file is held.
    EXPECT_EQ(App::instance()->RivelaBottoneData(), 0);
    EXPECT_EQ(App::instance()->fileXML(), nullptr);
}

struct QtTextCase {
    const char *context;
    const char *source;
    const char *italian;
};

// Qt's own dialogs and buttons speak the program's language.
TEST(AppStartUp, QtsOwnTextsAreItalian)
{
    const QtTextCase cases[] = {
        {"QPlatformTheme", "Cancel", "Annulla"},
        {"QPlatformTheme", "Open", "Apri"},
        {"QFileDialog", "Look in:", "Cerca in:"},
        {"QFileDialog", "&Choose", "S&cegli"},
        {"QPrintDialog", "Print", "Stampa"},
    };
    for (const QtTextCase &c : cases)
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.italian)) << c.source;

    // The standard buttons take their text from the same Italian translations, as QDialogButtonBox
    // builds them.
    const QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("Apri"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
}

struct StartLineCase {
    QDate day;
    const char *line;
};

TEST(AppStartUp, VersionLineWritesTheDateWithoutLeadingZeros)
{
    // Day and month are written without padding, and the year is written with as many digits as it
    // has, so a three-digit year stays three digits and a five-digit year stays five.
    const StartLineCase cases[] = {
        {QDate(2019, 10, 2), "La Carteggiaria ver.1.1 fatta partire il giorno 2/10/2019"},
        {QDate(2019, 12, 25), "La Carteggiaria ver.1.1 fatta partire il giorno 25/12/2019"},
        {QDate(2024, 1, 9), "La Carteggiaria ver.1.1 fatta partire il giorno 9/1/2024"},
        {QDate(2031, 11, 30), "La Carteggiaria ver.1.1 fatta partire il giorno 30/11/2031"},
        {QDate(999, 3, 4), "La Carteggiaria ver.1.1 fatta partire il giorno 4/3/999"},
        {QDate(10000, 7, 1), "La Carteggiaria ver.1.1 fatta partire il giorno 1/7/10000"},
    };
    for (const StartLineCase &c : cases)
        EXPECT_EQ(App::startLine(c.day), QString::fromLatin1(c.line)) << c.line;
}

TEST_F(AppTest, OpeningWritesTheBannerAndStoresAnEmptyWorkingFolderOnFirstRun)
{
    WorkingFolder folder;
    // Content left from an earlier run must stay, with the new banner appended after it.
    folder.write(QStringLiteral("carteggiaria.log"), "run precedente\r\n");

    const QDate before = QDate::currentDate();
    App::instance()->Event_Open();
    const QDate after = QDate::currentDate();

    const QByteArray log = folder.read(QStringLiteral("carteggiaria.log"));
    EXPECT_TRUE(log == "run precedente\r\n" + banner(before) || log == "run precedente\r\n" + banner(after))
        << log.constData();

    ASSERT_NE(PreferencesModule::Preferences(), nullptr);
    const PreferencesModule::PreferenceValue dirLavoro = PreferencesModule::Preferences()->Get(QStringLiteral("dirLavoro"));
    ASSERT_TRUE(dirLavoro.isFound());
    EXPECT_EQ(dirLavoro.toString(), QString());
    // Memory only: nothing is written at start-up, and no message is shown.
    EXPECT_TRUE(QDir(QFileInfo(preferencesFile()).absolutePath()).exists());
    EXPECT_FALSE(QFile::exists(preferencesFile()));
    EXPECT_EQ(messageWindow::existing(), nullptr);
}

TEST_F(AppTest, OpeningKeepsAStoredWorkingFolderAndAddsAMissingOne)
{
    struct Case {
        QByteArray file;
        QString dirLavoro;
        int members;
    };
    // Stored key kept with one member. A different key gets dirLavoro added, giving two members.
    // An empty object, an array, or an empty file each end with dirLavoro alone. Keys are
    // case-sensitive, so "DirLavoro" counts as a different key and leaves two members with an
    // empty working folder.
    const Case cases[] = {
        {"{\r\n  \"dirLavoro\":\"\\/home\\/mario\\/fatture\"\r\n}", QStringLiteral("/home/mario/fatture"), 1},
        {"{\"altro\":\"x\"}", QString(), 2},
        {"{}", QString(), 1},
        {"[\"dirLavoro\"]", QString(), 1},
        {"", QString(), 1},
        {"{\"DirLavoro\":\"/maiuscola\"}", QString(), 2},
    };
    for (const Case &c : cases) {
        WorkingFolder folder;
        // Each case rewrites the file from scratch: Truncate drops the previous case's longer
        // content.
        QDir().mkpath(QFileInfo(preferencesFile()).absolutePath());
        QFile file(preferencesFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();

        App::instance()->Event_Open();

        const PreferencesModule::Prefs *prefs = PreferencesModule::Preferences();
        EXPECT_EQ(prefs->Get(QStringLiteral("dirLavoro")).toString(), c.dirLavoro) << c.file.constData();
        EXPECT_EQ(prefs->mPreferences.size(), c.members) << c.file.constData();
    }
}

TEST_F(AppTest, LogAppendsToTheCurrentFolder)
{
    WorkingFolder folder;
    App::Log(QStringLiteral("mainWindow.Open - Setto la data nella finestra principale"));
    // An empty message still writes its CRLF, which gives the blank line at the end.
    App::Log(QString());
    EXPECT_EQ(folder.read(QStringLiteral("carteggiaria.log")),
              QByteArray("mainWindow.Open - Setto la data nella finestra principale\r\n\r\n"));
}

TEST_F(AppTest, LogFailureOnTheGuiThreadShowsTheErrorAndGoesOn)
{
    WorkingFolder folder;
    // A directory with the log's name keeps the log file from being opened for writing.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("carteggiaria.log")));

    App::Log(QStringLiteral("mainWindow.mostraManuale - mostro il manuale su Windows"));

    messageWindow *window = messageWindow::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->gui_cosaErrore()->text(), QStringLiteral("Errore grave"));
    EXPECT_EQ(window->gui_doveErrore()->text(), QStringLiteral("Locazione: App.Open"));
    EXPECT_EQ(window->gui_spiegaErrore()->text(),
              QStringLiteral("Non riesco a creare un file di log. La cartella è scrivibile?"));
    EXPECT_EQ(window->backdrop(), Pictures::message_KO());

    // Every later failure shows the same message in the same window, and start-up goes on.
    App::instance()->Event_Open();
    EXPECT_EQ(openMessageWindows(), 1);
    EXPECT_EQ(messageWindow::existing(), window);
    ASSERT_NE(PreferencesModule::Preferences(), nullptr);
    EXPECT_TRUE(PreferencesModule::Preferences()->Get(QStringLiteral("dirLavoro")).isFound());
}

TEST_F(AppTest, LogFromAnotherThreadWritesAndFailsSilently)
{
    WorkingFolder folder;
    // join waits until the write has finished, so the file can be read at once.
    std::thread([] { App::Log(QStringLiteral("preferenzeWindow.thread - importo")); }).join();
    EXPECT_EQ(folder.read(QStringLiteral("carteggiaria.log")), QByteArray("preferenzeWindow.thread - importo\r\n"));

    WorkingFolder unwritable;
    ASSERT_TRUE(QDir(unwritable.path()).mkdir(QStringLiteral("carteggiaria.log")));
    std::thread([] { App::Log(QStringLiteral("perso")); }).join();
    // Delivers anything the worker thread might have queued for the GUI thread, so that a message
    // window posted later would be seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(messageWindow::existing(), nullptr);
    EXPECT_EQ(openMessageWindows(), 0);
}

} // namespace
