#include "app/LogFile.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

// One lock for every log file object: two threads may log at once, and the import thread
// uses its own object for the same file name as the user-interface thread.
QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

LogFile::LogFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

bool LogFile::append(const QString &text) const
{
    return append(QStringList{text});
}

bool LogFile::append(const QStringList &entries) const
{
    QByteArray bytes;
    for (const QString &text : entries)
        bytes += text.toUtf8() + "\r\n";

    QMutexLocker locker(&logMutex());
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    for (const QString &text : entries)
        qDebug().noquote() << text;
    file.close();
    return file.error() == QFileDevice::NoError;
}
