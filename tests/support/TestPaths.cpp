/*
 * Finds the folders and files tests read: the source folder comes from an environment variable, or
 * else a fallback fixed at build time, and the samples folder and source files resolve below it.
 */
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>

namespace TestPaths {

QString sourceDir()
{
    return qEnvironmentVariable("CARTEGGIARIA_SOURCE_DIR", QStringLiteral(PROJECT_SOURCE_DIR_FALLBACK));
}

QString runDir()
{
    // There is no fallback here, so this is empty when the variable is unset.
    return qEnvironmentVariable("CARTEGGIARIA_RUN_DIR");
}

QString samplesDir()
{
    const QString dir = QDir(sourceDir()).absoluteFilePath(QStringLiteral("../shared/samples/fatturapa"));
    return QDir(dir).exists() ? QDir::cleanPath(dir) : QString();
}

QByteArray sourceFile(const QString &relative)
{
    QFile file(QDir(sourceDir()).filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TestPaths
