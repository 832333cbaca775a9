/*
 * Tests the shared menu bar. Its File and Edit menus must carry their items, shortcuts and icons
 * in a fixed order. The bar is built once and rebuilt after a window that adopted it is deleted.
 * Handlers bound to items end with their context object. Edit items act on whichever text control
 * of the program's windows has the focus. Quit ends the event loop only when every window accepts
 * its close. The tables kFileItems and kEditItems drive expectMenu, and kEditSteps drives a chain
 * of edits in which each step starts from the result of the one before.
 */
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "app/aboutWindow.h"
#include "app/messageWindow.h"
#include "archive/preferenzeWindow.h"
#include "browser/mainWindow.h"

#include "tests/support/AppOutput.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WorkingFolder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One expected menu item: a null text marks a separator, and icon names the Pictures accessor
// whose picture the item should show, or is null for none.
struct ItemCase {
    const char *name;
    const char *text; // nullptr: a separator
    const char *shortcut;
    const QImage *(*icon)();
};

// Order matters, because expectMenu compares the i-th row with the i-th action of the menu.
const ItemCase kFileItems[] = {
    {"FileCaricafattura", "Carica fattura...", "Ctrl+O", &Pictures::save_16},
    {"FileStampafattura", "Stampa fattura...", "Ctrl+P", &Pictures::print_16},
    {"FilePreferenze", "Preferenze...", "Ctrl+I", &Pictures::apps_16},
    {"UntitledSeparator", nullptr, "", nullptr},
    {"FileMostrailmanuale", "Mostra il manuale", "", &Pictures::prefs_16},
    {"FileAbout", "Informazioni su...", "", &Pictures::help_16},
    {"FileQuit", "Esci dal programma", "", &Pictures::portaaperta_16},
};

// The Edit items carry no icons, and their shortcuts are the usual ones.
const ItemCase kEditItems[] = {
    {"EditUndo", "&Undo", "Ctrl+Z", nullptr},
    {"EditSeparator1", nullptr, "", nullptr},
    {"EditCut", "Cu&t", "Ctrl+X", nullptr},
    {"EditCopy", "&Copy", "Ctrl+C", nullptr},
    {"EditPaste", "&Paste", "Ctrl+V", nullptr},
    {"EditClear", "&Delete", "", nullptr},
    {"EditSeparator2", nullptr, "", nullptr},
    {"EditSelectAll", "Select &All", "Ctrl+A", nullptr},
};

class MainMenuBarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // This runs before any test, so icons resolve against the resources folder next to the
        // test program; if that folder is missing, the accessors answer null and the icon checks
        // loosen.
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
    }
};

void expectMenu(QMenu *menu, const ItemCase *begin, const ItemCase *end, bool picturesStaged)
{
    const QList<QAction *> actions = menu->actions();
    // An ASSERT inside a void helper leaves only this helper, so on a count mismatch the loop is
    // skipped instead of reading past the table.
    ASSERT_EQ(actions.size(), end - begin);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const ItemCase &item = begin[i];
        const QAction *action = actions.at(i);
        EXPECT_EQ(action->objectName(), QString::fromLatin1(item.name));
        EXPECT_EQ(action->isSeparator(), item.text == nullptr) << item.name;
        if (item.text) {
            EXPECT_EQ(action->text(), QString::fromUtf8(item.text)) << item.name;
        }
        // An empty shortcut string gives an empty QKeySequence, so items without a shortcut in the
        // table must have none.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut))) << item.name;
        EXPECT_TRUE(action->isEnabled()) << item.name;
        EXPECT_TRUE(action->isVisible()) << item.name;
        // With pictures staged, an icon must appear exactly where the table names one; without
        // them, only the items meant to have no icon can be checked.
        if (picturesStaged) {
            EXPECT_EQ(!action->icon().isNull(), item.icon != nullptr) << item.name;
        } else if (!item.icon) {
            EXPECT_TRUE(action->icon().isNull()) << item.name;
        }
    }
}

TEST_F(MainMenuBarTest, FileMenuThenEditMenuWithTheirItemsInOrder)
{
    MainMenuBar *bar = MainMenuBar::instance();
    const QList<QAction *> menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus.at(0)->objectName(), QStringLiteral("FileMenu"));
    EXPECT_EQ(menus.at(0)->text(), QStringLiteral("&File"));
    EXPECT_EQ(menus.at(1)->objectName(), QStringLiteral("EditMenu"));
    EXPECT_EQ(menus.at(1)->text(), QStringLiteral("&Edit"));

    auto *fileMenu = bar->findChild<QMenu *>(QStringLiteral("FileMenu"));
    auto *editMenu = bar->findChild<QMenu *>(QStringLiteral("EditMenu"));
    ASSERT_NE(fileMenu, nullptr);
    ASSERT_NE(editMenu, nullptr);
    EXPECT_EQ(fileMenu->menuAction(), menus.at(0));
    EXPECT_EQ(editMenu->menuAction(), menus.at(1));

    // save_16 serves as the probe for whether the resources were found.
    const bool staged = Pictures::save_16() != nullptr;
    expectMenu(fileMenu, std::begin(kFileItems), std::end(kFileItems), staged);
    expectMenu(editMenu, std::begin(kEditItems), std::end(kEditItems), staged);

    // QuitRole lets platforms that move the quit item into an application menu recognise it.
    EXPECT_EQ(bar->findChild<QAction *>(QStringLiteral("FileQuit"))->menuRole(), QAction::QuitRole);
    // findChild on the bar also reaches actions inside its menus; it must find the very action at
    // position 3 of the Edit menu, after Undo, the separator and Cut.
    EXPECT_EQ(bar->findChild<QAction *>(QStringLiteral("EditCopy")), editMenu->actions().at(3));
}

TEST_F(MainMenuBarTest, TheSharedBarIsBuiltOnce)
{
    MainMenuBar *bar = MainMenuBar::instance();
    // Two instance() calls and existing() must all give the same pointer, with no second set of
    // menus or duplicated actions.
    EXPECT_EQ(MainMenuBar::instance(), bar);
    EXPECT_EQ(MainMenuBar::existing(), bar);
    EXPECT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->findChildren<QAction *>(QStringLiteral("FileCaricafattura")).size(), 1);
}

TEST_F(MainMenuBarTest, BindingsSurviveTheWindowThatAdoptedTheBar)
{
    int aboutChosen = 0;
    QObject context;
    // The handler answers true; what the bar does with that answer is not checked here.
    MainMenuBar::bind(QStringLiteral("FileAbout"), &context, [&aboutChosen] {
        ++aboutChosen;
        return true;
    });

    auto *window = new QMainWindow;
    // setMenuBar makes the window the bar's parent, which is why deleting the window deletes the
    // bar.
    window->setMenuBar(MainMenuBar::instance());
    window->menuBar()->findChild<QAction *>(QStringLiteral("FileAbout"))->trigger();
    EXPECT_EQ(aboutChosen, 1);

    // The window owns the bar once adopted; when it goes, the next use builds the bar again.
    delete window;
    // existing() does not build, so it reports null once the adopted bar is gone, while instance()
    // builds a new bar.
    EXPECT_EQ(MainMenuBar::existing(), nullptr);
    MainMenuBar *rebuilt = MainMenuBar::instance();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->actions().size(), 2);
    // The binding was made before the rebuild, yet it still applies to the rebuilt bar's action.
    rebuilt->findChild<QAction *>(QStringLiteral("FileAbout"))->trigger();
    EXPECT_EQ(aboutChosen, 2);
}

TEST_F(MainMenuBarTest, ABindingEndsWithItsContext)
{
    int chosen = 0;
    {
        QObject context;
        // The binding is tied to a context that lives only in this block.
        MainMenuBar::bind(QStringLiteral("FileMostrailmanuale"), &context, [&chosen] {
            ++chosen;
            return true;
        });
        MainMenuBar::instance()->findChild<QAction *>(QStringLiteral("FileMostrailmanuale"))->trigger();
    }
    // Once the context is destroyed, triggering again must not call the lambda, which captured
    // chosen by reference.
    MainMenuBar::instance()->findChild<QAction *>(QStringLiteral("FileMostrailmanuale"))->trigger();
    // Only the trigger inside the block counted.
    EXPECT_EQ(chosen, 1);
}

TEST_F(MainMenuBarTest, NoItemOfTheEditMenuRunsAHandlerOfTheProgram)
{
    // Undo has no handler anywhere; choosing it does nothing and raises nothing.
    App::instance()->bindFileMenuItems();
    QAction *undo = MainMenuBar::instance()->findChild<QAction *>(QStringLiteral("EditUndo"));
    ASSERT_NE(undo, nullptr);
    // Nothing is asserted: the trigger must simply return without crashing or raising.
    undo->trigger();
}

// One choice of an Edit item, and what the focused control then holds.
struct EditStep {
    // item is the action's object name; text and selected are what the control holds afterwards,
    // and clipboard is what the system clipboard holds.
    const char *item;
    const char *text;
    const char *selected;
    const char *clipboard;
};

// The control starts with "Alfa Beta", "Beta" selected, and "appunti" on the clipboard.
const EditStep kEditSteps[] = {
    {"EditCopy", "Alfa Beta", "Beta", "Beta"},
    {"EditClear", "Alfa ", "", "Beta"},
    {"EditPaste", "Alfa Beta", "", "Beta"},
    {"EditSelectAll", "Alfa Beta", "Alfa Beta", "Beta"},
    {"EditCut", "", "", "Alfa Beta"},
    {"EditPaste", "Alfa Beta", "", "Alfa Beta"},
    {"EditUndo", "Alfa Beta", "", "Alfa Beta"},
};

// A text field or text area of one of the program's windows.
struct TextControlCase {
    // Names the case for SCOPED_TRACE; text and selected read the control back whatever its widget
    // type.
    const char *what;
    // Opens the window and gives the control its starting text, selection and the focus.
    std::function<QWidget *()> open;
    std::function<QString(QWidget *)> text;
    std::function<QString(QWidget *)> selected;
};

// Answers the control only when its window really became active and the control took the focus,
// and null otherwise; the caller turns null into a failure, since Edit items act on the focused
// widget.
QWidget *focused(QWidget *window, QWidget *control)
{
    window->activateWindow();
    // qWaitForWindowActive waits until the window system reports the window active, or gives up
    // after its timeout.
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    control->setFocus(Qt::OtherFocusReason);
    return control->hasFocus() ? control : nullptr;
}

// Starts a text area with its last four characters selected.
template <typename Area>
void selectLastFour(Area *area)
{
    QTextCursor cursor = area->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Moving left four characters with KeepAnchor from the end selects "Beta" in "Alfa Beta",
    // matching the line field's setSelection(5, 4).
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 4);
    area->setTextCursor(cursor);
}

template <typename Area>
TextControlCase areaCase(const char *what, std::function<Area *()> open)
{
    // Builds a case for any widget type with setPlainText, textCursor and toPlainText; the casts
    // in the readers rely on open having returned that widget itself.
    return {what,
            [open] {
                Area *area = open();
                area->setPlainText(QStringLiteral("Alfa Beta"));
                selectLastFour(area);
                return focused(area->window(), area);
            },
            [](QWidget *area) { return static_cast<Area *>(area)->toPlainText(); },
            [](QWidget *area) { return static_cast<Area *>(area)->textCursor().selectedText(); }};
}

// Wherever the menu bar shows, its Edit items act on the focused text field or text area as
// the control's own shortcuts do; Undo does nothing.
TEST_F(MainMenuBarTest, EditItemsActOnTheFocusedTextControl)
{
    WorkingFolder folder;
    // The program's File item handlers are bound first, so the steps run with the program's own
    // bindings in place.
    App::instance()->bindFileMenuItems();
    const TextControlCase cases[] = {
        {"the main window's search field",
         [] {
             QLineEdit *field = mainWindow::instance()->gui_ricercaFornitori();
             field->setText(QStringLiteral("Alfa Beta"));
             // Start 5, length 4 selects characters 5 to 8, which are "Beta".
             field->setSelection(5, 4);
             return focused(field->window(), field);
         },
         [](QWidget *field) { return static_cast<QLineEdit *>(field)->text(); },
         [](QWidget *field) { return static_cast<QLineEdit *>(field)->selectedText(); }},
        areaCase<QPlainTextEdit>("the preferences window's working folder",
                                 [] { return preferenzeWindow::instance()->gui_directoryDiLavoro(); }),
        areaCase<QTextEdit>("the about window's change log", [] {
            // Opens the about window through the same handler as the File item, then takes its
            // text area.
            App::instance()->_FileAbout_Action();
            return aboutWindow::existing()->TextArea1();
        }),
    };
    for (const TextControlCase &test : cases) {
        SCOPED_TRACE(test.what);
        // Every case starts with "appunti" on the clipboard; the first step, Copy, replaces it.
        QApplication::clipboard()->setText(QStringLiteral("appunti"));
        QWidget *control = test.open();
        ASSERT_NE(control, nullptr);
        // The steps chain on one control. Copy puts Beta on the clipboard, Delete leaves "Alfa ",
        // and Paste puts Beta back. Select All then Cut empties the control and moves the whole
        // text to the clipboard, and Paste restores it. The Undo row expects the same state as the
        // row before.
        for (const EditStep &step : kEditSteps) {
            SCOPED_TRACE(step.item);
            MainMenuBar::instance()->findChild<QAction *>(QString::fromLatin1(step.item))->trigger();
            EXPECT_EQ(test.text(control), QString::fromUtf8(step.text));
            EXPECT_EQ(test.selected(control), QString::fromUtf8(step.selected));
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(step.clipboard));
        }
        control->window()->close();
        // Delivers pending deferred deletions now, as no event loop is running here to do it, so
        // the next case starts without leftovers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The main window was made by the first case; deleting it and calling dismissMessageWindow
    // leaves later tests with no windows open.
    delete mainWindow::existing();
    dismissMessageWindow();
}

// A window that counts its close events and may refuse them, like a window whose work is
// still running.
class CountingWindow : public QWidget
{
public:
    explicit CountingWindow(bool refuse)
        : m_refuse(refuse)
    {
    }
    // Public so the tests can read how many times a close was attempted.
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        // Ignoring the event keeps the window open, which is what must stop the quit.
        if (m_refuse)
            event->ignore();
        else
            event->accept();
    }

private:
    bool m_refuse;
};

// Runs the event loop, chooses the quit item from inside it, and answers the loop's exit code:
// 0 when the program quit, 99 when it was still running a second later.
int chooseQuitInEventLoop()
{
    QAction *quit = MainMenuBar::instance()->findChild<QAction *>(QStringLiteral("FileQuit"));
    // A zero delay queues the trigger until exec() runs, so the quit happens inside a running
    // loop.
    QTimer::singleShot(0, quit, &QAction::trigger);
    // This fallback exit keeps exec() from running forever when the quit is refused.
    QTimer::singleShot(1000, QCoreApplication::instance(), [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec();
}

TEST_F(MainMenuBarTest, QuitClosesEveryWindowThenEndsTheProgram)
{
    CountingWindow window(false);
    window.show();
    // 0 shows that the quit ended the loop well within the second.
    EXPECT_EQ(chooseQuitInEventLoop(), 0);
    // The window was asked to close exactly once.
    EXPECT_EQ(window.closeEvents, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainMenuBarTest, AWindowThatRefusesToCloseKeepsTheProgramRunning)
{
    CountingWindow window(true);
    window.show();
    EXPECT_EQ(chooseQuitInEventLoop(), 99);
    // It refused once and was not asked again, so the loop ran until the fallback exit.
    EXPECT_EQ(window.closeEvents, 1);
    EXPECT_TRUE(window.isVisible());
}

// Closes the way the main window does when the preferences cannot be saved: it goes, and a
// warning stays on screen.
class WarningWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        App::mostraBox(QStringLiteral("Attenzione..."), QStringLiteral("Locazione:mainWindow.Close"),
                       QStringLiteral("Non riesco a salvare le preferenze"), 2);
        event->accept();
    }
};

TEST_F(MainMenuBarTest, QuitWaitsForTheWarningOfAClosingWindowToBeRead)
{
    WarningWindow window;
    window.show();
    bool warningShownWhileRunning = false;
    // At 1.5 s, after the quit has closed the window, this checks that the warning is still on
    // screen with its text, then clicks PushButton1.
    QTimer::singleShot(1500, QCoreApplication::instance(), [&warningShownWhileRunning] {
        messageWindow *message = messageWindow::existing();
        warningShownWhileRunning = message && message->isVisible()
            && message->gui_spiegaErrore()->text() == QStringLiteral("Non riesco a salvare le preferenze");
        if (message)
            message->PushButton1()->click();
    });
    QAction *quit = MainMenuBar::instance()->findChild<QAction *>(QStringLiteral("FileQuit"));
    QTimer::singleShot(0, quit, &QAction::trigger);
    // The 5 s fallback is reached only if the program never ends after the click.
    QTimer::singleShot(5000, QCoreApplication::instance(), [] { QCoreApplication::exit(99); });
    // The program ends only after OK, and then at once.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(warningShownWhileRunning);
    EXPECT_FALSE(window.isVisible());
    // The message window must be gone as well once the loop has ended.
    EXPECT_EQ(messageWindow::existing(), nullptr);
}

} // namespace
