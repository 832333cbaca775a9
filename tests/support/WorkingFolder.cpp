/*
 * Remembers the current folder at construction and restores it in the destructor; reads and writes
 * resolve names inside the temporary folder.
 */
#include "tests/support/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

WorkingFolder::WorkingFolder()
    : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

WorkingFolder::~WorkingFolder()
{
    QDir::setCurrent(m_previous);
}

QString WorkingFolder::path() const
{
    return m_dir.path();
}

QString WorkingFolder::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

QByteArray WorkingFolder::read(const QString &name) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WorkingFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString full = filePath(name);
    // Creates any missing parent folders first, so names with subfolders can be written.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    // A file that fails to open is passed over silently, and nothing is written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
