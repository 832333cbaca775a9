/*
 * Helpers for GUI tests that read back the application's log lines and close its message window.
 */
#include "tests/support/AppOutput.h"

#include "app/messageWindow.h"
#include "tests/support/WorkingFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

QStringList logLines(const WorkingFolder &folder)
{
    QString text = QString::fromUtf8(folder.read(QStringLiteral("carteggiaria.log")));
    // Only one final CRLF is chopped, so the last entry is not followed by an empty one; lines
    // split at CRLF only.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

void dismissMessageWindow()
{
    if (messageWindow *window = messageWindow::existing())
        window->PushButton1()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
