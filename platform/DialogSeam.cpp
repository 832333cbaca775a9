#include "platform/DialogSeam.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>

#include <optional>

namespace {

struct PrimedAnswers {
    std::optional<QString> fileName;
    std::optional<QString> folder;
    std::optional<bool> print;
    bool message = false;
    std::function<void(const QString &)> messageHandler;
    DialogSeam::Request last;
};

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
                                 const QString &filter)
{
    primed().last = {caption, folder, filter, {}};
    if (auto answer = takeAnswer(primed().fileName))
        return *answer;
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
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
    primed().last = {};
    if (auto answer = takeAnswer(primed().print))
        return *answer;
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void DialogSeam::messageBox(QWidget *parent, const QString &text)
{
    primed().last = {{}, {}, {}, text};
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

void DialogSeam::setNextPrintAnswer(bool accepted)
{
    primed().print = accepted;
}

void DialogSeam::setNextMessageAnswer()
{
    primed().message = true;
}

DialogSeam::Request DialogSeam::lastRequest()
{
    return primed().last;
}
