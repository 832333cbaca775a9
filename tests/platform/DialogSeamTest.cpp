/*
 * Checks that DialogSeam answers a file, folder, print or message-box request from a primed value
 * instead of a window. It checks that each primed value serves exactly one call, and that
 * lastRequest keeps the caption, folder, filter or text of the latest request. Calls without a
 * primed value show the real Qt dialog, which the tests close through dismissNextModalDialog.
 */
#include "platform/DialogSeam.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Dismisses whatever modal dialog is up once the event loop is back, as a user pressing
// Cancel (or OK on a message box) would.
void dismissNextModalDialog()
{
    // A zero-delay timer fires only once control is back in an event loop, which here is the loop
    // of the modal dialog the next call opens, so this must be queued before that blocking call;
    // with no modal widget up it does nothing.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
}

TEST(DialogSeam, APrimedFileNameAnswersOnceAndTheRequestIsKept)
{
    DialogSeam::setNextFileName(QStringLiteral("/fatture/IT01234567890_FPA01.xml"));
    EXPECT_EQ(DialogSeam::openFileName(nullptr, QStringLiteral("Apri"), QStringLiteral("/fatture"),
                                       QStringLiteral("XML (*.xml *.p7m)")),
              QStringLiteral("/fatture/IT01234567890_FPA01.xml"));
    const DialogSeam::Request request = DialogSeam::lastRequest();
    EXPECT_EQ(request.caption, QStringLiteral("Apri"));
    EXPECT_EQ(request.folder, QStringLiteral("/fatture"));
    EXPECT_EQ(request.filter, QStringLiteral("XML (*.xml *.p7m)"));

    // The answer was used up: the next call shows the real dialog, here cancelled.
    dismissNextModalDialog();
    // Closing the file dialog counts as cancelling it, so an empty name comes back.
    EXPECT_TRUE(DialogSeam::openFileName(nullptr, QString(), QString(), QString()).isEmpty());
}

TEST(DialogSeam, AnEmptyPrimedAnswerIsACancelledDialog)
{
    // An empty primed value is still an answer: it returns at once, with no window, just as a
    // cancelled dialog would.
    DialogSeam::setNextFileName(QString());
    EXPECT_TRUE(DialogSeam::openFileName(nullptr, QString(), QString(), QString()).isEmpty());
    DialogSeam::setNextFolder(QString());
    EXPECT_TRUE(DialogSeam::existingFolder(nullptr, QString(), QString()).isEmpty());
}

TEST(DialogSeam, APrimedFolderAnswersOnce)
{
    DialogSeam::setNextFolder(QStringLiteral("/home/mario/fatture"));
    EXPECT_EQ(DialogSeam::existingFolder(nullptr, QStringLiteral("Scegli"), QStringLiteral("/home")),
              QStringLiteral("/home/mario/fatture"));
    EXPECT_EQ(DialogSeam::lastRequest().folder, QStringLiteral("/home"));

    dismissNextModalDialog();
    EXPECT_TRUE(DialogSeam::existingFolder(nullptr, QString(), QString()).isEmpty());
}

TEST(DialogSeam, APrimedPrintAnswerAnswersOnce)
{
    DialogSeam::setNextPrintAnswer(true);
    EXPECT_TRUE(DialogSeam::printDialog(nullptr, nullptr));
    DialogSeam::setNextPrintAnswer(false);
    EXPECT_FALSE(DialogSeam::printDialog(nullptr, nullptr));
}

TEST(DialogSeam, APrimedMessageBoxIsAcknowledgedWithoutAWindowAndItsTextKept)
{
    DialogSeam::setNextMessageAnswer();
    DialogSeam::messageBox(nullptr, QStringLiteral("Nessuna fattura da stampare"));
    EXPECT_EQ(DialogSeam::lastRequest().text, QStringLiteral("Nessuna fattura da stampare"));

    dismissNextModalDialog();
    // With nothing primed, the box is really shown and then closed, yet lastRequest still records
    // its text.
    DialogSeam::messageBox(nullptr, QStringLiteral("Mostrato davvero"));
    EXPECT_EQ(DialogSeam::lastRequest().text, QStringLiteral("Mostrato davvero"));
}

} // namespace
