/*
 * Checks the about window: its title, texts and fixed layout, what the donation button does, the
 * change log coming back on reopening, and the menu shortcuts it shares with the program. Each
 * test gets the window from aboutWindow::instance(). TearDown deletes whatever
 * aboutWindow::existing() still returns and clears the URL handler, so the next test starts with
 * no window and no handler. The pictures come from the resources folder of the test run, which is
 * set once for the whole suite.
 */
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"
#include "platform/WebAddresses.h"
#include "app/aboutWindow.h"
#include "platform/DialogSeam.h"

#include "tests/support/TestPaths.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class AboutWindowTest : public ::testing::Test
{
protected:
    // Points picture loading at the staged resources folder under TestPaths::runDir(), once for
    // the suite and before any window loads an icon.
    static void SetUpTestSuite()
    {
        Pictures::setFolder(QDir(TestPaths::runDir()).filePath(QStringLiteral("resources")));
    }
    void TearDown() override
    {
        // An empty handler replaces the recording lambda a test may install. Left in place, that
        // lambda would still hold a reference to a list belonging to a test that has ended.
        DialogSeam::setUrlHandler({});
        // Deleting the window here, rather than only closing it, lets the next test's instance()
        // build a fresh window. Deleting a null pointer does nothing, so this also works when no
        // window is open.
        delete aboutWindow::existing();
    }
};

// The change log as separate lines, blank ones included. The stored text joins these lines with
// CRLF, and the text area's plain text splits on LF back into the same list.
const QStringList kChangeLog = {
    QStringLiteral("- 1.1"),
    QString(),
    QStringLiteral("Modificato foglio di stile AssoSoftware per funzionare più correttamente su piattaforma Linux."),
    QStringLiteral("Gestita più efficacemente la mancanza di fatture nella directory di lavoro a seguito di spostamento."),
    QStringLiteral("Sistemati bug di minore entità."),
    QString(),
    QStringLiteral("- 1.0"),
    QString(),
    QStringLiteral("Primo rilascio ufficiale al pubblico."),
};

TEST_F(AboutWindowTest, OpensWithTheVersionTheMakerAndTheChangeLog)
{
    aboutWindow *window = aboutWindow::instance();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Informazioni sulla Carteggiaria"));
    EXPECT_EQ(window->Label1()->text(), QStringLiteral("La Carteggiaria 1.1"));
    EXPECT_EQ(window->Label3()->text(), QStringLiteral("Registro dei cambiamenti"));
    // The central widget is compared rather than the window, because the window's size also
    // includes the menu bar above it.
    EXPECT_EQ(window->centralWidget()->size(), QSize(478, 474));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

    struct Place {
        QWidget *control;
        QRect geometry;
    };
    // The expected geometry of each control, in central-widget coordinates. On a failure the
    // object name is printed, which shows which entry differed.
    const Place places[] = {
        {window->ImageWell1(), QRect(20, 20, 128, 128)}, {window->Label1(), QRect(160, 13, 222, 36)},
        {window->Separator1(), QRect(160, 52, 298, 4)},  {window->Label2(), QRect(160, 68, 298, 116)},
        {window->gui_paypal(), QRect(194, 196, 221, 60)}, {window->Label3(), QRect(20, 268, 162, 20)},
        {window->TextArea1(), QRect(20, 300, 438, 154)},
    };
    for (const Place &place : places)
        EXPECT_EQ(place.control->geometry(), place.geometry) << place.control->objectName().toStdString();

    // The maker text has four lines separated by CRLF: the second must contain the program's web
    // address, the third is blank and the fourth asks for a donation.
    const QStringList maker = window->Label2()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(maker.size(), 4);
    EXPECT_TRUE(maker.at(1).contains(WebAddresses::programSite()));
    EXPECT_TRUE(maker.at(2).isEmpty());
    EXPECT_EQ(maker.at(3), QStringLiteral("Se pensi che questo programma ti abbia in qualche modo aiutato nel tuo lavoro, "
                                          "che ne dici di supportarmi con una donazione ad offerta libera?"));
    EXPECT_EQ(aboutWindow::changeLogText(), kChangeLog.join(QStringLiteral("\r\n")));
    EXPECT_EQ(window->TextArea1()->toPlainText().split(QLatin1Char('\n')), kChangeLog);
    // The change-log area stays editable. The reopening test relies on such edits being lost when
    // the window is rebuilt.
    EXPECT_FALSE(window->TextArea1()->isReadOnly());

    // These picture checks run only if the icon loaded, so a missing picture skips them instead of
    // failing this test.
    if (Pictures::WitchHaticon128()) {
        EXPECT_FALSE(window->ImageWell1()->pixmap().isNull());
        EXPECT_FALSE(window->gui_paypal()->icon().isNull());
    }
    // The File and Edit menus are at hand here too.
    ASSERT_NE(window->menuBar(), nullptr);
    EXPECT_EQ(window->menuBar()->actions().size(), 2);
}

TEST_F(AboutWindowTest, TheDonationButtonOpensThePageEachTimeAndChangesNothing)
{
    QList<QUrl> opened;
    // The handler takes the place of opening the address. Each click should append the donation
    // page once, so two clicks give two equal entries.
    DialogSeam::setUrlHandler([&opened](const QUrl &address) { opened.append(address); });
    aboutWindow *window = aboutWindow::instance();
    window->show();
    window->gui_paypal()->click();
    window->gui_paypal()->click();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(WebAddresses::donationPage()), QUrl(WebAddresses::donationPage())}));
    // Clicking must not close or replace the window: the same instance stays registered and shown,
    // and its heading is unchanged.
    EXPECT_EQ(aboutWindow::existing(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Label1()->text(), QStringLiteral("La Carteggiaria 1.1"));
}

TEST_F(AboutWindowTest, ReopeningRestoresTheStoredChangeLog)
{
    aboutWindow *window = aboutWindow::instance();
    window->show();
    window->TextArea1()->setPlainText(QStringLiteral("scritto dall'utente"));
    window->close();
    // Closing only schedules the deletion. Delivering the pending DeferredDelete events carries it
    // out, after which existing() must report no window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(aboutWindow::existing(), nullptr);

    // A new instance loads the stored change log again, so the text typed into the earlier window
    // is gone.
    aboutWindow *again = aboutWindow::instance();
    EXPECT_EQ(again->TextArea1()->toPlainText().split(QLatin1Char('\n')), kChangeLog);
}

TEST_F(AboutWindowTest, TheFileCommandsAndTheirShortcutsWorkFromIt)
{
    int chosen = 0;
    QObject context;
    // Binds a counting handler to the FileCaricafattura command, with a local QObject as its
    // context that ends with the test.
    MainMenuBar::bind(QStringLiteral("FileCaricafattura"), &context, [&chosen] {
        ++chosen;
        return true;
    });
    aboutWindow *window = aboutWindow::instance();
    window->show();
    QApplication::setActiveWindow(window);
    // Key shortcuts reach only the active window, so the test waits for activation before sending
    // Ctrl+O. Without the wait the key could go to no window and chosen would stay 0.
    ASSERT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }));
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    // One key press must call the command exactly once from the about window.
    EXPECT_EQ(chosen, 1);
}

} // namespace
