#include "app/App.h"

#include <QFile>

// Provisional start: the shell's owner completes this file.
App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

App::~App() = default;

App *App::instance()
{
    return static_cast<App *>(QCoreApplication::instance());
}

QDateTime App::BuildDate()
{
    return QDateTime(QDate(2019, 10, 2), QTime(13, 43, 53));
}

void App::Log(const QString &text)
{
    QFile file(QStringLiteral("carteggiaria.log"));
    if (file.open(QIODevice::Append))
        file.write(text.toUtf8() + "\r\n");
}

void App::mostraBox(const QString &, const QString &, const QString &, qint64)
{
}

void App::Event_Open()
{
}

void App::Event_Close()
{
}
