/*
 * Drives the File menu commands (About, Preferences, Open, Print and the manual) through the
 * application object, the menu bar's actions and the main window's keyboard shortcuts, and checks
 * what each leaves on screen. DialogSeam stands in for the file and print dialogs: a test queues
 * the answer a dialog will give before choosing an item, and afterwards reads the request the
 * program made. Each test gets a fresh WorkingFolder whose path is stored as the working-folder
 * preference. TearDown deletes every window a command may have opened, so the next test starts
 * without leftovers.
 */
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "app/PreferencesModule.h"
#include "app/aboutWindow.h"
#include "app/messageWindow.h"
#include "archive/preferenzeWindow.h"
#include "browser/mainWindow.h"
#include "platform/DialogSeam.h"

#include "tests/support/AppOutput.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Waiting.h"
#include "tests/support/WorkingFolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class AppFileMenuTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite: the pictures folder must be set before any window loads its
    // images, and the File items are bound to their commands only once.
    static void SetUpTestSuite()
    {
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
        App::instance()->bindFileMenuItems();
    }

    void SetUp() override
    {
        // Open starts its dialog in this folder, which OpenLoadsTheChosenFileLikeTheButton checks
        // through the dialog request.
        PreferencesModule::Preferences()->Set(QStringLiteral("dirLavoro"), m_folder.path());
        m_window = mainWindow::instance();
    }

    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this is harmless for tests that never opened
        // these windows.
        delete aboutWindow::existing();
        delete preferenzeWindow::existing();
        delete mainWindow::existing();
        dismissMessageWindow();
    }

    static void choose(const char *item)
    {
        // Looks up the action by its object name, the same text passed to choose. An ASSERT in a
        // helper returns only from the helper, so a missing item fails the test without triggering
        // anything.
        QAction *action = MainMenuBar::instance()->findChild<QAction *>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }

    template<typename Window>
    static int visibleWindows()
    {
        // Counts only visible windows of the given type, so a hidden window that is kept for reuse
        // does not count as a second one.
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            open += qobject_cast<Window *>(widget) && widget->isVisible() ? 1 : 0;
        return open;
    }

    QString invoice()
    {
        // Copies the sample invoice into the working folder under a fixed name, so the loaded
        // file's name and type can be compared with exact strings.
        m_folder.write(QStringLiteral("fattura.xml"), TestPaths::sourceFile(QStringLiteral("tests/data/decoding/invoice.xml")));
        return m_folder.filePath(QStringLiteral("fattura.xml"));
    }

    WorkingFolder m_folder;
    mainWindow *m_window = nullptr;
};

TEST_F(AppFileMenuTest, EveryCommandAnswersThatItHandledItsItem)
{
    // No file name and a refused print let Open and Print return without loading or printing
    // anything.
    DialogSeam::setNextFileName(QString());
    DialogSeam::setNextPrintAnswer(false);
    App *app = App::instance();
    EXPECT_TRUE(app->_FileAbout_Action());
    EXPECT_TRUE(app->_FilePreferenze_Action());
    EXPECT_TRUE(app->_FileCaricafattura_Action());
    EXPECT_TRUE(app->_FileStampafattura_Action());
    EXPECT_TRUE(app->_FileMostrailmanuale_Action());
}

TEST_F(AppFileMenuTest, AboutShowsOneWindowHoweverOftenItIsChosen)
{
    choose("FileAbout");
    aboutWindow *first = aboutWindow::existing();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    choose("FileAbout");
    EXPECT_EQ(aboutWindow::existing(), first);
    EXPECT_EQ(visibleWindows<aboutWindow>(), 1);
}

TEST_F(AppFileMenuTest, PreferencesShowOneWindowFromTheShortcutAndTheMenu)
{
    // Shortcuts reach only the active window. Activation is asynchronous, so the test waits up to
    // 5000 ms for it.
    QApplication::setActiveWindow(m_window);
    ASSERT_TRUE(waitFor([this] { return m_window->isActiveWindow(); }, 5000));
    QTest::keyClick(m_window, Qt::Key_I, Qt::ControlModifier);
    preferenzeWindow *first = preferenzeWindow::existing();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The window shows the folder that SetUp stored as the preference.
    EXPECT_EQ(first->gui_directoryDiLavoro()->toPlainText(), m_folder.path());

    choose("FilePreferenze");
    EXPECT_EQ(preferenzeWindow::existing(), first);
    EXPECT_EQ(visibleWindows<preferenzeWindow>(), 1);
}

TEST_F(AppFileMenuTest, OpenLoadsTheChosenFileLikeTheButton)
{
    DialogSeam::setNextFileName(invoice());
    choose("FileCaricafattura");
    EXPECT_EQ(DialogSeam::lastRequest().folder, m_folder.path());
    EXPECT_EQ(DialogSeam::lastRequest().caption, QStringLiteral("Scegli un file XML o PM7"));
    EXPECT_EQ(m_window->gui_filename()->text(), QStringLiteral("fattura.xml"));
    EXPECT_EQ(m_window->gui_filetype()->text(), QStringLiteral("xml"));
    EXPECT_TRUE(m_window->gui_stampaFatturaSingola()->isEnabled());
    EXPECT_EQ(messageWindow::existing(), nullptr);

    // The manual comes back and the invoice side is reset.
    choose("FileMostrailmanuale");
    // Showing the manual clears the file name and disables single printing, undoing what the Open
    // above set.
    EXPECT_TRUE(m_window->gui_filename()->text().isEmpty());
    EXPECT_FALSE(m_window->gui_stampaFatturaSingola()->isEnabled());
}

TEST_F(AppFileMenuTest, PrintAsksThePrintDialogAlsoForTheManual)
{
    // Any request before, so that the print dialog's own shows.
    DialogSeam::setNextFileName(QString());
    // Leaves a request with a non-empty caption behind. If Print never asked its dialog, that
    // caption would remain and the check below would fail.
    DialogSeam::openFileName(nullptr, QStringLiteral("prima"), QString(), QString());
    DialogSeam::setNextPrintAnswer(false);
    choose("FileStampafattura");
    EXPECT_TRUE(DialogSeam::lastRequest().caption.isEmpty());
}

TEST_F(AppFileMenuTest, ShortcutsReachTheCommandsFromTheMainWindow)
{
    QApplication::setActiveWindow(m_window);
    ASSERT_TRUE(waitFor([this] { return m_window->isActiveWindow(); }, 5000));

    DialogSeam::setNextFileName(invoice());
    QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_window->gui_filename()->text(), QStringLiteral("fattura.xml"));

    // Any request before, so that the print dialog's own shows.
    DialogSeam::setNextFileName(QString());
    DialogSeam::openFileName(nullptr, QStringLiteral("prima"), QString(), QString());
    DialogSeam::setNextPrintAnswer(false);
    QTest::keyClick(m_window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(DialogSeam::lastRequest().caption.isEmpty());
}

} // namespace
