#include "platform/WholeFile.h"

#include "platform/NativePath.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

Result read(const QString &path, qint64 maxBytes)
{
    // Opened by its exact bytes: Qt's own conversion would lose a name that is not UTF-8.
    const QByteArray native = NativePath::toNative(path);
    const QString shown = NativePath::readable(native);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return {false, {}, QStringLiteral("Il file %1 non esiste").arg(shown)};
    if (!S_ISREG(info.st_mode))
        return {false, {}, QStringLiteral("%1 non è un file").arg(shown)};
    if (info.st_size > maxBytes)
        return {false, {}, QStringLiteral("Il file %1 è troppo grande").arg(shown)};

    // Non-blocking, so that a pipe put there since the check cannot hold the reader up.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return {false, {}, QStringLiteral("Impossibile aprire il file %1: %2").arg(shown, qt_error_string(errno))};
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {false, {}, QStringLiteral("Impossibile aprire il file %1: %2").arg(shown, file.errorString())};
    }
    // What was checked may have changed since: the open file is checked again.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return {false, {}, QStringLiteral("%1 non è un file").arg(shown)};
    if (info.st_size > maxBytes)
        return {false, {}, QStringLiteral("Il file %1 è troppo grande").arg(shown)};
    QByteArray bytes = file.read(info.st_size);
    if (file.error() != QFileDevice::NoError)
        return {false, {}, QStringLiteral("Impossibile leggere il file %1: %2").arg(shown, file.errorString())};
    return {true, std::move(bytes), QString()};
}

qint64 size(const QString &path)
{
    struct stat info {};
    if (::stat(NativePath::toNative(path).constData(), &info) != 0)
        return -1;
    return info.st_size;
}

} // namespace WholeFile
