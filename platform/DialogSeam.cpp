/*
 * Every dialog, message box and browser request passes through one shared set of primed answers. A
 * test primes either a one-shot answer or a lasting handler. Each call first records its request,
 * then either uses the primed answer or falls back to the real Qt dialog or desktop service.
 * One-shot answers (file name, folder, print, message) are cleared when used, so each one answers
 * a single call; handlers stay until they are replaced with an empty function.
 */
#include "platform/DialogSeam.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTimer>

#include <optional>
#include <utility>

namespace {

// An unset optional means nothing is primed, while a primed empty text is still an answer, so a
// primed empty file name returns at once as a cancelled dialog.
struct PrimedAnswers {
    std::optional<QString> fileName;
    std::optional<QString> folder;
    std::optional<bool> print;
    std::function<void(QPrinter *)> printChoices;
    bool message = false;
    std::function<void(const QString &)> messageHandler;
    std::function<void(const QUrl &)> urlHandler;
    DialogSeam::Request last;
};

// As a function-local static, the shared state is built on first use by any of the calls below.
PrimedAnswers &primed()
{
    static PrimedAnswers answers;
    return answers;
}

// Hands out a primed answer once and forgets it.
template <typename T>
std::optional<T> takeAnswer(std::optional<T> &slot)
{
    std::optional<T> answer = std::move(slot);
    slot.reset();
    return answer;
}

} // namespace

QString DialogSeam::openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter, const std::function<void(QWidget *)> &whenShown)
{
    // The request is recorded before any primed answer is checked, so lastRequest() reports this
    // call whether or not a window appears.
    primed().last = {caption, folder, filter, {}};
    if (auto answer = takeAnswer(primed().fileName))
        return *answer;
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The timer fires once exec() has shown the dialog and runs its loop.
    if (whenShown)
        QTimer::singleShot(0, &dialog, [&dialog, &whenShown] { whenShown(&dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString DialogSeam::existingFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    primed().last = {caption, folder, {}, {}};
    if (auto answer = takeAnswer(primed().folder))
        return *answer;
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

bool DialogSeam::printDialog(QPrinter *printer, QWidget *parent)
{
    // A print request carries no texts, so the last request becomes all-empty fields.
    primed().last = {};
    if (auto answer = takeAnswer(primed().print)) {
        // The choices are taken together with the answer so they cannot reach a later print call;
        // they run only for a confirmed answer and are dropped for a refusal.
        const std::function<void(QPrinter *)> choices = std::exchange(primed().printChoices, {});
        if (*answer && choices)
            choices(printer);
        return *answer;
    }
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void DialogSeam::messageBox(QWidget *parent, const QString &text)
{
    primed().last = {{}, {}, {}, text};
    // A primed acknowledgement takes precedence over a lasting handler, and this one box uses it
    // up.
    if (primed().message) {
        primed().message = false;
        return;
    }
    if (primed().messageHandler) {
        primed().messageHandler(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    // The text may quote a file name or an error report; it is never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void DialogSeam::openUrl(const QUrl &address)
{
    if (primed().urlHandler) {
        primed().urlHandler(address);
        return;
    }
    QDesktopServices::openUrl(address);
}

void DialogSeam::setUrlHandler(std::function<void(const QUrl &)> handler)
{
    primed().urlHandler = std::move(handler);
}

void DialogSeam::setMessageHandler(std::function<void(const QString &)> handler)
{
    primed().messageHandler = std::move(handler);
}

void DialogSeam::setNextFileName(const QString &fileName)
{
    primed().fileName = fileName;
}

void DialogSeam::setNextFolder(const QString &folder)
{
    primed().folder = folder;
}

void DialogSeam::setNextPrintAnswer(bool accepted, std::function<void(QPrinter *)> choices)
{
    primed().print = accepted;
    primed().printChoices = std::move(choices);
}

void DialogSeam::setNextMessageAnswer()
{
    primed().message = true;
}

DialogSeam::Request DialogSeam::lastRequest()
{
    return primed().last;
}
