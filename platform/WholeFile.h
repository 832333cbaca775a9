#pragma once

#include <QByteArray>
#include <QString>

// Reads a whole file in one go, the way invoices and envelopes are read. Only regular
// files are read: a folder, a pipe or a device in the working folder fails at once instead
// of blocking or reading without end, and a file above `maxBytes` fails before any memory
// is taken for it.
namespace WholeFile {

struct Result {
    bool ok = false;
    QByteArray bytes;
    QString error; // why it could not be read, when !ok
};

// `path` in the exact text form of NativePath: a path as Qt gives it goes through
// NativePath::fromQt() first.
Result read(const QString &path, qint64 maxBytes);

// The size of the file at `path` (the same form), or -1 when there is none.
qint64 size(const QString &path);

} // namespace WholeFile
