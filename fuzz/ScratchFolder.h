#pragma once

#include <QByteArray>
#include <QString>

// One temporary folder for the whole fuzzing process, for code under test that reads its
// input from a file. Removed when the process ends normally.
namespace ScratchFolder {

QString path();

// Writes `bytes` over the file `relative` below the folder (making its folders) and answers
// its full path. A failed write aborts: a fuzzer that cannot stage its input would only
// report nonsense.
QString write(const QString &relative, const QByteArray &bytes);

} // namespace ScratchFolder
