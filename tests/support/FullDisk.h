#pragma once

#include <QString>
#include <QTemporaryDir>

// A tiny memory file system mounted on a temporary folder for the life of the object, which a
// test fills to the last byte to see how writes behave on a full disk. Mounting needs the right
// to do so (root); without it the object says why, and the test skips.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    // Why the file system could not be mounted; empty when it was.
    QString whyNotMounted() const { return m_whyNot; }
    QString path() const;

    // Takes up every byte that is still free with a filler file. True when the disk is full.
    bool fill() const;

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QString m_whyNot;
};
