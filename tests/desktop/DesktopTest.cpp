// What the user sees under a real window manager: these tests start their own X display and
// Openbox, and read back what the window manager reports about the program's windows.

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/aboutWindow.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/messageWindow.h"
#include "archive/preferenzeWindow.h"
#include "browser/mainWindow.h"
#include "platform/Listbox.h"
#include "calendar/datarioWindow.h"

#include "tests/desktop/DesktopSession.h"
#include "tests/support/AppOutput.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestRun.h"
#include "tests/support/Waiting.h"
#include "tests/support/WorkingFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <csignal>

namespace {

QString g_noDesktop;

#define REQUIRE_DESKTOP()                                                                                              \
    if (!g_noDesktop.isEmpty())                                                                                        \
    GTEST_SKIP() << "No window manager to test under: " << g_noDesktop.toStdString()

bool isMaximised(QWidget *window)
{
    const QString state = DesktopSession::property(window->winId(), "_NET_WM_STATE");
    return state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"))
        && state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// The window manager has taken the window in once it says what the user may do with it.
bool isManaged(QWidget *window)
{
    return window->isVisible()
        && !DesktopSession::property(window->winId(), "_NET_WM_ALLOWED_ACTIONS").isEmpty();
}

bool isHidden(QWidget *window)
{
    return DesktopSession::property(window->winId(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

// Minimises the window through the window manager, as its title-bar box does, once the window
// has come forward: nothing of its opening is then left to undo the minimising.
bool minimiseOnceActive(QWidget *window)
{
    if (!waitFor([window] { return window->isActiveWindow(); }))
        return false;
    QTest::qWait(500);
    DesktopSession::minimise(window->winId());
    return true;
}

// The main window has been taken in and its view has drawn: the first drawing replaces the
// native window shortly after it is shown, and what is checked must hold after that.
bool isSettled(mainWindow *window)
{
    if (!waitFor([window] { return isManaged(window); }))
        return false;
    if (!waitFor([window] { return !window->HTMLVisore()->findChildren<QWidget *>().isEmpty(); }))
        return false;
    QTest::qWait(1500);
    return true;
}

// The screen's area that windows may take, as the window manager gives it out.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Opens the date picker as the start-date button does, once the window manager has taken it in.
datarioWindow *openedDatePicker(mainWindow *window)
{
    window->gui_dataInizioBtn_Action();
    datarioWindow *picker = datarioWindow::existing();
    return picker && waitFor([picker] { return isManaged(picker); }) ? picker : nullptr;
}

// The window is on screen a moment after the window manager minimised it.
::testing::AssertionResult comesBack(QWidget *window)
{
    QTest::qWait(1000);
    if (waitFor([window] { return !isHidden(window); }, 5000) && window->isVisible())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << DesktopSession::property(window->winId(), "_NET_WM_STATE").toStdString();
}

// Minimised through the window manager, the window comes back, and the main window is on screen
// beside it.
::testing::AssertionResult staysOnScreen(QWidget *shown, mainWindow *window)
{
    if (!minimiseOnceActive(shown))
        return ::testing::AssertionFailure() << "the window never came forward";
    if (::testing::AssertionResult back = comesBack(shown); !back)
        return back << " (the window)";
    if (::testing::AssertionResult back = comesBack(window); !back)
        return back << " (the main window)";
    return ::testing::AssertionSuccess();
}

class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PreferencesModule::setApplicationDataFolder(m_config.path());
        PreferencesModule::Initialize(QStringLiteral("PreferenzeCarteggiaria"));
        PreferencesModule::Preferences()->Load();
        PreferencesModule::Preferences()->Set(QStringLiteral("dirLavoro"), QString());
    }
    void TearDown() override { dismissMessageWindow(); }

    QTemporaryDir m_config;
    WorkingFolder m_folder;
};

TEST_F(DesktopTest, TheMainWindowFillsTheScreenOnceItsViewHasDrawn)
{
    REQUIRE_DESKTOP();
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(isSettled(window));
    EXPECT_TRUE(waitFor([window] { return isMaximised(window); }, 5000))
        << DesktopSession::property(window->winId(), "_NET_WM_STATE").toStdString();
    window->close();
    dismissMessageWindow();
}

// Openbox offers to close and minimise every window with a title bar, whatever the window
// asks for; the message makes both harmless, and its title bar carries no text.
TEST_F(DesktopTest, TheMessageWindowHasNoTitleAndStaysOnScreen)
{
    REQUIRE_DESKTOP();
    App::mostraBox(QStringLiteral("Attenzione"), QStringLiteral("Locazione: prova"), QStringLiteral("Spiegazione"), 2);
    messageWindow *message = messageWindow::existing();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(waitFor([message] { return isManaged(message); }));

    const QString actions = DesktopSession::property(message->winId(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE"))) << actions.toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE"))) << actions.toStdString();

    // xprop shows the text in double quotes.
    const QString title = DesktopSession::property(message->winId(), "_NET_WM_NAME");
    EXPECT_TRUE(QString(title).remove(QLatin1Char('"')).trimmed().isEmpty()) << title.toStdString();

    ASSERT_TRUE(minimiseOnceActive(message));
    EXPECT_TRUE(comesBack(message));
    EXPECT_EQ(messageWindow::existing(), message);
}

// The preferences window blocks the main window as long as it is open: minimised, it would
// leave the program blocked with nothing on screen to answer.
TEST_F(DesktopTest, ThePreferencesWindowStaysOnScreen)
{
    REQUIRE_DESKTOP();
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(waitFor([window] { return isManaged(window); }));
    preferenzeWindow *preferences = preferenzeWindow::instance();
    ASSERT_TRUE(waitFor([preferences] { return isManaged(preferences); }));

    EXPECT_TRUE(staysOnScreen(preferences, window));
    EXPECT_EQ(preferenzeWindow::existing(), preferences);
    preferences->close();
    window->close();
    dismissMessageWindow();
}

// The user may minimise the about window; choosing "Informazioni su..." again brings that
// same window back into sight.
TEST_F(DesktopTest, InformazioniSuBringsBackTheMinimisedAboutWindow)
{
    REQUIRE_DESKTOP();
    ASSERT_TRUE(App::instance()->_FileAbout_Action());
    aboutWindow *about = aboutWindow::existing();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(waitFor([about] { return isManaged(about); }));
    ASSERT_TRUE(minimiseOnceActive(about));
    ASSERT_TRUE(waitFor([about] { return isHidden(about); }, 5000));
    // The program learns of it a moment later.
    QTest::qWait(500);

    ASSERT_TRUE(App::instance()->_FileAbout_Action());
    EXPECT_EQ(aboutWindow::existing(), about);
    EXPECT_TRUE(comesBack(about));
    EXPECT_FALSE(about->isMinimized());
    about->close();
}

// Openbox minimises a window together with the window it is transient for, so a minimised
// picker would take the main window with it and leave nothing on screen to bring them back.
TEST_F(DesktopTest, TheDatePickerStaysOnScreenWithTheMainWindow)
{
    REQUIRE_DESKTOP();
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(isSettled(window));
    datarioWindow *picker = openedDatePicker(window);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(staysOnScreen(picker, window));
    EXPECT_EQ(datarioWindow::existing(), picker);
    picker->close();
    window->close();
    dismissMessageWindow();
}

// The picker belongs to the main window and opens in its middle, away from the menu bar and the
// search field, where a click meant for them would pick a day.
TEST_F(DesktopTest, TheDatePickerOpensCentredOverTheMainWindow)
{
    REQUIRE_DESKTOP();
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(isSettled(window));
    datarioWindow *picker = openedDatePicker(window);
    ASSERT_NE(picker, nullptr);
    QTest::qWait(500);

    EXPECT_EQ(DesktopSession::transientFor(picker->winId()), window->winId());
    const QRect pickerFrame = picker->frameGeometry();
    const QPoint offset = pickerFrame.center() - window->frameGeometry().center();
    // The frame is drawn by the window manager once the window is up; its title bar may shift
    // the picker by half its height.
    EXPECT_LE(offset.manhattanLength(), 24) << offset.x() << ", " << offset.y();
    EXPECT_FALSE(pickerFrame.intersects(globalRect(window->menuBar())));
    EXPECT_FALSE(pickerFrame.intersects(globalRect(window->gui_ricercaFornitori())));
    picker->close();
    window->close();
    dismissMessageWindow();
}

// Where the screen has room for the layout, the window keeps the layout's minimum size.
TEST_F(DesktopTest, TheMainWindowKeepsItsMinimumSizeOnALargeScreen)
{
    REQUIRE_DESKTOP();
    ASSERT_GE(availableArea().width(), 1600);
    ASSERT_GE(availableArea().height(), 900);
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(isSettled(window));
    EXPECT_EQ(window->centralWidget()->minimumSize(), QSize(1358, 550));
    EXPECT_TRUE(availableArea().contains(window->frameGeometry()));
    window->close();
    dismissMessageWindow();
}

// A screen narrower than the window's minimum size: the window still fits on it, so its
// title-bar boxes stay within reach; the layout keeps its minimum size, so the search field and
// the supplier list show whole, and scrolls, so the file type and the view's scroll bar are
// reached by scrolling to the right.
using SmallScreenTest = DesktopTest;

TEST_F(SmallScreenTest, TheWholeMainWindowIsWithinReach)
{
    REQUIRE_DESKTOP();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(isSettled(window));
    EXPECT_TRUE(isMaximised(window));
    EXPECT_TRUE(waitFor([window] { return availableArea().contains(window->frameGeometry()); }, 5000))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();

    const QList<QWidget *> leftColumn{window->gui_ricercaFornitori(), window->listbox_fornitori(),
                                      window->listbox_fatture(), window->gui_caricaftt()};
    for (QWidget *control : leftColumn) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_GE(control->width(), 130);
        EXPECT_TRUE(availableArea().contains(globalRect(control)));
    }

    auto *scroller = qobject_cast<QScrollArea *>(window->centralWidget());
    ASSERT_NE(scroller, nullptr);
    scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QRect visible = globalRect(scroller->viewport()).intersected(availableArea());
    EXPECT_TRUE(visible.contains(globalRect(window->gui_filetype())));
    EXPECT_TRUE(visible.contains(globalRect(window->HTMLVisore())));
    window->close();
    dismissMessageWindow();
}

// Qt's own dialogs block the main window as ours do, and belong to it: minimised through the
// window manager, each would take the main window with it and leave nothing on screen.
TEST_F(DesktopTest, QtsOwnDialogsStayOnScreenWithTheMainWindow)
{
    REQUIRE_DESKTOP();
    // With a working folder no warning opens beside the file dialog.
    PreferencesModule::Preferences()->Set(QStringLiteral("dirLavoro"), m_folder.path());
    struct Case {
        const char *dialogClass;
        bool (App::*command)();
    };
    const Case cases[] = {
        {"QFileDialog", &App::_FileCaricafattura_Action},
        {"QPrintDialog", &App::_FileStampafattura_Action},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.dialogClass);
        mainWindow *window = mainWindow::instance();
        ASSERT_TRUE(isSettled(window));
        std::optional<::testing::AssertionResult> outcome;
        QPointer<QDialog> dialog;
        QTimer::singleShot(0, window, [&] {
            waitFor([&] {
                dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                return dialog && isManaged(dialog);
            });
            if (dialog && dialog->inherits(test.dialogClass))
                outcome = staysOnScreen(dialog, window);
            if (dialog)
                dialog->reject();
        });
        (App::instance()->*test.command)();
        ASSERT_TRUE(outcome.has_value()) << (dialog ? dialog->metaObject()->className() : "no dialog");
        EXPECT_TRUE(*outcome);
        window->close();
        dismissMessageWindow();
    }
}

// The program's own modal windows belong to the main window as Qt's dialogs do: the main
// window, minimised through the window manager while one of them is open, is on screen again
// once that window has closed, and the program is never left with nothing on screen.
struct OwnModalCase {
    const char *windowClass;
    // Runs before the main window opens.
    std::function<void()> before;
    // Opens what the window is opened over; the window itself is then opened by `open`, which
    // for a window that waits for its answer returns only once it has closed.
    std::function<void()> prepare;
    std::function<void()> open;
    std::function<void(QWidget *)> close;
};

TEST_F(DesktopTest, TheMainWindowMinimisedUnderTheProgramsOwnModalWindowsComesBack)
{
    REQUIRE_DESKTOP();
    const auto nothing = [] {};
    const auto dismiss = [](QWidget *message) { static_cast<messageWindow *>(message)->PushButton1()->click(); };
    const OwnModalCase cases[] = {
        {"preferenzeWindow", nothing, nothing, [] { App::instance()->_FilePreferenze_Action(); },
         [](QWidget *preferences) { preferences->close(); }},
        {"messageWindow",
         nothing,
         nothing,
         [] { App::mostraBox(QStringLiteral("Attenzione"), QStringLiteral("Locazione: prova"), QStringLiteral("Spiegazione"), 2); },
         dismiss},
        {"QFileDialog",
         nothing,
         [] {
             App::instance()->_FilePreferenze_Action();
             waitFor([] { return preferenzeWindow::existing() && isManaged(preferenzeWindow::existing()); });
         },
         [] {
             if (preferenzeWindow *preferences = preferenzeWindow::existing())
                 preferences->gui_scegliDirectory()->click();
         },
         [](QWidget *chooser) { static_cast<QDialog *>(chooser)->reject(); }},
        // The message comes before the main window is on screen: an archive without its table
        // is reported as the window opens.
        {"messageWindow",
         [this] { m_folder.write(QStringLiteral("dbFatture.sqlite"), QByteArray()); },
         nothing,
         nothing,
         dismiss},
    };
    for (const OwnModalCase &test : cases) {
        SCOPED_TRACE(test.windowClass);
        test.before();
        mainWindow *window = mainWindow::instance();
        ASSERT_TRUE(isSettled(window));
        test.prepare();
        std::optional<::testing::AssertionResult> outcome;
        QTimer::singleShot(0, window, [&] {
            QPointer<QWidget> modal;
            waitFor([&] {
                modal = QApplication::activeModalWidget();
                return modal && modal->inherits(test.windowClass) && isManaged(modal) && modal->isActiveWindow();
            });
            if (!modal || !modal->inherits(test.windowClass)) {
                outcome = ::testing::AssertionFailure() << "the window never came forward";
                return;
            }
            QTest::qWait(500);
            DesktopSession::minimise(window->winId());
            QTest::qWait(1000);
            test.close(modal);
            outcome = comesBack(window);
        });
        test.open();
        ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
        EXPECT_TRUE(*outcome);
        if (preferenzeWindow *preferences = preferenzeWindow::existing())
            preferences->close();
        dismissMessageWindow();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Where the window stands, frame included, as the window manager says: Qt reads the frame again
// only once the window has been moved or resized.
QRect frameOnScreen(QWidget *window)
{
    return window->geometry().marginsAdded(DesktopSession::frameExtents(window->winId()));
}

// Un-maximised through the window manager, as its title-bar box does, the window lies within
// the screen, its title-bar boxes and the File menu within reach; where the screen has room
// for the layout, the window keeps the layout's size. The window manager's answer may come in
// pieces, not all within one turn of the program's event loop: a place given a moment late is
// made to fit as well, whether it is the earlier one of the layout's size or the maximised
// window's own, now with the frame of a window that is not maximised.
TEST_F(DesktopTest, TheRestoredMainWindowLiesWithinTheScreen)
{
    REQUIRE_DESKTOP();
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(isSettled(window));
    ASSERT_TRUE(waitFor([window] { return isMaximised(window); }, 5000));
    const QRect area = availableArea();
    const QRect maximised = window->geometry();
    struct Case {
        const char *name;
        std::optional<QRect> late;
    };
    const Case cases[] = {
        {"at once", std::nullopt},
        {"late, the layout's size", QRect(area.x() - 42, area.y() + 95, 1366, 569)},
        {"late, the maximised place", maximised},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        if (!isMaximised(window)) {
            DesktopSession::maximise(window->winId());
            ASSERT_TRUE(waitFor([window] { return isMaximised(window) && window->isMaximized(); }, 5000));
            QTest::qWait(500);
        }
        DesktopSession::unmaximise(window->winId());
        ASSERT_TRUE(waitFor([window] { return !isMaximised(window) && !window->isMaximized(); }, 5000));
        if (test.late) {
            QTest::qWait(300);
            DesktopSession::place(window->winId(), *test.late);
        }
        // Past the moment in which the program takes a place as the window manager's answer.
        QTest::qWait(3000);

        const QRect frame = frameOnScreen(window);
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        QMenuBar *bar = window->menuBar();
        QAction *file = bar->actions().value(0);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->text(), QStringLiteral("&File"));
        const QRect fileTitle = bar->actionGeometry(file);
        EXPECT_TRUE(area.contains(QRect(bar->mapToGlobal(fileTitle.topLeft()), fileTitle.size())));
        if (area.width() >= 1600 && area.height() >= 900 && !test.late) {
            EXPECT_EQ(window->centralWidget()->size(), QSize(1366, 550));
        }
    }
    window->close();
    dismissMessageWindow();
}

TEST_F(DesktopTest, TheWorkingFolderWarningShowsAboveTheOpenDialog)
{
    REQUIRE_DESKTOP();
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(waitFor([window] { return isManaged(window); }));

    bool checked = false;
    QList<unsigned long long> stackingSeen;
    unsigned long long messageId = 0;
    unsigned long long dialogId = 0;
    QTimer::singleShot(0, window, [&] {
        QFileDialog *dialog = nullptr;
        messageWindow *message = nullptr;
        waitFor([&] {
            dialog = window->findChild<QFileDialog *>();
            message = messageWindow::existing();
            return dialog && message && isManaged(dialog) && isManaged(message);
        });
        if (dialog && message) {
            QTest::qWait(500);
            messageId = message->winId();
            dialogId = dialog->winId();
            stackingSeen = DesktopSession::stacking();
            checked = true;
            message->PushButton1()->click();
        }
        if (dialog)
            dialog->reject();
    });
    window->scegliECaricaFattura();

    ASSERT_TRUE(checked);
    const qsizetype messageAt = stackingSeen.indexOf(messageId);
    const qsizetype dialogAt = stackingSeen.indexOf(dialogId);
    ASSERT_GE(messageAt, 0);
    ASSERT_GE(dialogAt, 0);
    EXPECT_GT(messageAt, dialogAt);
    window->close();
}

// The view's renderer ends while the manual is on show, or ends again while the manual comes
// back after it ended under an invoice: the manual comes back by itself, with no message, and
// Ctrl+P has a page to print again.
struct ManualRendererCase {
    const char *what;
    bool invoiceFirst; // the renderer ends under an invoice first, and then under the manual's reload
};

const ManualRendererCase kManualRendererCases[] = {
    {"under the manual", false},
    {"under the manual's reload, after it ended under an invoice", true},
};

// Writes a small manual where the program looks for it; its title.
QString writeManual(const WorkingFolder &folder)
{
    const QString title = QStringLiteral("Manuale di prova");
    folder.write(QStringLiteral("Manuale/index.htm"),
                 QStringLiteral("<html><head><title>%1</title></head><body>manuale</body></html>").arg(title).toUtf8());
    return title;
}

// The renderer's process, once the view has one that is not the one before.
qint64 newRenderer(QWebEngineView *view, qint64 before)
{
    qint64 pid = 0;
    waitFor([&] {
        pid = view->page()->renderProcessPid();
        return pid > 0 && pid != before;
    });
    return pid > 0 && pid != before ? pid : 0;
}

TEST_F(DesktopTest, TheManualComesBackByItselfAfterTheViewsRendererEnds)
{
    REQUIRE_DESKTOP();
    const QString manualTitle = writeManual(m_folder);
    m_folder.write(QStringLiteral("fattura.xml"), TestPaths::sourceFile(QStringLiteral("tests/data/decoding/invoice.xml")));
    const QUrl manual = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("Manuale/index.htm")));

    for (const ManualRendererCase &c : kManualRendererCases) {
        SCOPED_TRACE(c.what);
        mainWindow *window = mainWindow::instance();
        ASSERT_TRUE(isSettled(window));
        QWebEngineView *view = window->HTMLVisore();
        ASSERT_TRUE(waitFor([&] { return view->title() == manualTitle; }));
        int ended = 0;
        QList<QUrl> loaded;
        QObject listening;
        QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, &listening, [&ended] { ++ended; });
        QObject::connect(view, &QWebEngineView::loadFinished, &listening, [&loaded, view](bool ok) {
            if (ok)
                loaded.append(view->url());
        });

        qint64 renderer = view->page()->renderProcessPid();
        ASSERT_GT(renderer, 0);
        int messages = 0;
        if (c.invoiceFirst) {
            window->CaricaSingolaFatturaConFolderitem(m_folder.filePath(QStringLiteral("fattura.xml")));
            ASSERT_TRUE(waitFor([&] { return !loaded.isEmpty() && loaded.last() != manual; }));
            renderer = view->page()->renderProcessPid();
            ASSERT_GT(renderer, 0);
            loaded.clear();
            ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
            ASSERT_TRUE(waitFor([&] { return ended == 1; }));
            ASSERT_TRUE(waitFor([] { return messageWindow::existing() != nullptr; }));
            messages = 1;
            // The manual's reload is on its way in a renderer of its own.
            QTest::qWait(100);
            renderer = newRenderer(view, renderer);
            ASSERT_GT(renderer, 0);
        }
        loaded.clear();
        const int endedBefore = ended;
        ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
        ASSERT_TRUE(waitFor([&] { return ended == endedBefore + 1; }));

        EXPECT_TRUE(waitFor([&] { return loaded.contains(manual); }, 15000));
        EXPECT_EQ(view->title(), manualTitle);
        EXPECT_GT(newRenderer(view, renderer), 0);
        // Nothing is claimed beyond the invoice's own message.
        EXPECT_EQ(messageWindow::existing() != nullptr, messages == 1);
        EXPECT_TRUE(window->gui_filename()->text().isEmpty());
        EXPECT_FALSE(window->gui_stampaFatturaSingola()->isEnabled());
        EXPECT_FALSE(window->gui_popUpXSL()->isEnabled());
        dismissMessageWindow();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A manual whose renderer keeps ending is tried again a few times only; the next request for
// the manual tries anew.
TEST_F(DesktopTest, AManualWhoseRendererKeepsEndingIsTriedAFewTimesOnly)
{
    REQUIRE_DESKTOP();
    const QString manualTitle = writeManual(m_folder);
    mainWindow *window = mainWindow::instance();
    ASSERT_TRUE(isSettled(window));
    QWebEngineView *view = window->HTMLVisore();
    ASSERT_TRUE(waitFor([&] { return view->title() == manualTitle; }));

    // Every renderer goes as soon as it is there, before its page can load.
    int killed = 0;
    qint64 last = 0;
    QTimer killer;
    QObject::connect(&killer, &QTimer::timeout, &killer, [&] {
        const qint64 pid = view->page()->renderProcessPid();
        if (pid > 0 && pid != last && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0) {
            last = pid;
            ++killed;
        }
    });
    killer.start(0);
    // The kills stop coming once the view stops asking for a new renderer.
    int before = -1;
    while (before != killed && killed < 50) {
        before = killed;
        QTest::qWait(3000);
    }
    killer.stop();
    // The first end, and then the few reloads (the engine may start one more renderer of its own).
    EXPECT_GE(killed, 2);
    EXPECT_LE(killed, 5);
    EXPECT_EQ(messageWindow::existing(), nullptr);

    bool loaded = false;
    QObject listening;
    QObject::connect(view, &QWebEngineView::loadFinished, &listening, [&loaded](bool ok) { loaded = loaded || ok; });
    window->mostraManuale();
    EXPECT_TRUE(waitFor([&] { return loaded; }));
    EXPECT_EQ(view->title(), manualTitle);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // "--screen=WIDTHxHEIGHT" runs the display with a screen of that size.
    QSize screen = DesktopSession::kDefaultScreen;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--screen=")) {
            const QList<QByteArray> size = argument.mid(9).split('x');
            if (size.size() == 2)
                screen = QSize(size.at(0).toInt(), size.at(1).toInt());
        }
    }
    DesktopSession desktop;
    QString why;
    if (desktop.start(&why, screen)) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        g_noDesktop = why;
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int result = 0;
    {
        App app(argc, argv);
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
        QTemporaryDir config;
        WorkingFolder folder;
        PreferencesModule::setApplicationDataFolder(config.path());
        QCoreApplication::processEvents();
        MainMenuBar::instance();
        result = runAllTestsShowingSkips();
    }
    return result;
}
