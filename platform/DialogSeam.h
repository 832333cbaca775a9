#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QUrl;
class QWidget;

// The dialogs a test cannot click: the open-file dialog, the folder chooser, the print dialog
// and the plain message box; and the desktop's web browser, which a test must never start. The program asks them through here; a test primes the next
// answer of a kind, and the next call of that kind then answers at once without a window.
// GUI thread only.
class DialogSeam
{
public:
    // What the last call asked for, so that a test can check it.
    struct Request {
        QString caption;
        QString folder;
        QString filter;
        QString text;
    };

    // The chosen file's path, or an empty text when the user cancelled. `whenShown`, when
    // given, runs once the dialog is on screen (a primed answer shows none).
    static QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                const QString &filter, const std::function<void(QWidget *dialog)> &whenShown = {});
    // The chosen folder's path, or an empty text when the user cancelled.
    static QString existingFolder(QWidget *parent, const QString &caption, const QString &folder);
    // True when the user confirmed the print dialog; the printer then holds the choices.
    static bool printDialog(QPrinter *printer, QWidget *parent);
    // A modal box with one text and an OK button.
    static void messageBox(QWidget *parent, const QString &text);
    // Opens the address in the desktop's default browser and returns at once.
    static void openUrl(const QUrl &address);

    // An empty text answers as a cancelled dialog.
    static void setNextFileName(const QString &fileName);
    static void setNextFolder(const QString &folder);
    // `choices`, when given, fills the printer as the user would in the dialog (a PDF file, say)
    // before a confirmed answer is returned.
    static void setNextPrintAnswer(bool accepted, std::function<void(QPrinter *printer)> choices = {});
    // The next message box is taken as acknowledged without being shown.
    static void setNextMessageAnswer();
    // Every message box goes to the handler instead of the screen until it is reset with an
    // empty function; for tests that watch what a widget says while it goes on working.
    static void setMessageHandler(std::function<void(const QString &text)> handler);
    // Every address goes to the handler instead of the browser until it is reset with an
    // empty function.
    static void setUrlHandler(std::function<void(const QUrl &address)> handler);

    static Request lastRequest();
};
