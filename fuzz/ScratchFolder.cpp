/*
 * Input files are staged inside one temporary folder, which the first call of path() creates and
 * later calls reuse; write() places each file below it and aborts when anything fails.
 */
#include "fuzz/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace ScratchFolder {

QString path()
{
    static const QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

QString write(const QString &relative, const QByteArray &bytes)
{
    const QString file = QDir(path()).filePath(relative);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    // A short write counts as a failure just like a failed open.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        std::abort();
    return file;
}

} // namespace ScratchFolder
