#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace WholeFile {

Result read(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {false, {}, QStringLiteral("Il file %1 non esiste").arg(path)};
    if (!info.isFile())
        return {false, {}, QStringLiteral("%1 non è un file").arg(path)};
    if (info.size() > maxBytes)
        return {false, {}, QStringLiteral("Il file %1 è troppo grande").arg(path)};

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, {}, QStringLiteral("Impossibile aprire il file %1: %2").arg(path, file.errorString())};
    // The size is read again through the open file: it may have grown since it was checked.
    if (file.size() > maxBytes)
        return {false, {}, QStringLiteral("Il file %1 è troppo grande").arg(path)};
    QByteArray bytes = file.read(file.size());
    if (file.error() != QFileDevice::NoError)
        return {false, {}, QStringLiteral("Impossibile leggere il file %1: %2").arg(path, file.errorString())};
    return {true, std::move(bytes), QString()};
}

} // namespace WholeFile
