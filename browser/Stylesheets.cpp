#include "browser/Stylesheets.h"

#include <QDir>
#include <QFile>

#include <mutex>

// The resources live in a static library, so they have to be registered by hand. The
// macro declares a function of the global namespace, hence this function stands outside
// any namespace.
static void registerStylesheetResources()
{
    Q_INIT_RESOURCE(stylesheets);
}

namespace {

void registerResources()
{
    static std::once_flag once;
    std::call_once(once, registerStylesheetResources);
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

namespace Stylesheets {

QByteArray text(const QString &rowName)
{
    registerResources();
    // Read once: every render of the same row then hands the cached compiled sheet the
    // same shared bytes.
    static const QByteArray standard = readResource(QStringLiteral(":/stylesheets/Standard.xsl"));
    static const QByteArray ministeriale =
        readResource(QStringLiteral(":/stylesheets/Ministeriale.xsl"));
    static const QByteArray assoSoftware =
        readResource(QStringLiteral(":/stylesheets/AssoSoftware.xsl"));
    if (rowName == Standard)
        return standard;
    if (rowName == Ministeriale)
        return ministeriale;
    if (rowName == AssoSoftware)
        return assoSoftware;
    return QByteArray();
}

QByteArray byFileName(const QString &fileName)
{
    registerResources();
    const QString folder = QStringLiteral(":/stylesheets");
    if (!QDir(folder).entryList(QDir::Files).contains(fileName))
        return QByteArray();
    return readResource(folder + u'/' + fileName);
}

} // namespace Stylesheets
