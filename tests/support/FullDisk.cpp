#include "tests/support/FullDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace {

// Small enough to fill at once, large enough for a folder and a preferences file.
const char kMountOptions[] = "size=64k,mode=0755";

} // namespace

FullDisk::FullDisk()
{
    if (!m_mountPoint.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder to mount on: ") + m_mountPoint.errorString();
        return;
    }
    const QByteArray target = QFile::encodeName(m_mountPoint.path());
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, kMountOptions) != 0) {
        m_whyNot = QStringLiteral("cannot mount a small tmpfs (%1); the full-disk case needs root")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    // Detached even while something still holds a file open in it; the folder goes after.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
}

QString FullDisk::path() const
{
    return m_mountPoint.path();
}

bool FullDisk::fill() const
{
    QFile filler(QDir(path()).filePath(QStringLiteral("riempitivo")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1024, 'x');
    // Block by block, then byte by byte, until not even one byte more goes in.
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("x", 1) == 1) {
    }
    filler.close();
    QFile probe(QDir(path()).filePath(QStringLiteral("prova")));
    const bool full = probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && probe.write("x", 1) != 1;
    probe.close();
    probe.remove();
    return full;
}
