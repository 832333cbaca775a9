#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder made the process's current folder for the life of the object,
// so that the bare names the program uses ("carteggiaria.log", "dbFatture.sqlite",
// "Manuale/index.htm") land in it. The previous current folder comes back on destruction.
class WorkingFolder
{
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    QString path() const;
    QString filePath(const QString &name) const;
    // Whole file as bytes; empty when missing.
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
