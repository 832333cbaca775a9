#pragma once

#include <QString>

namespace TestPaths {

// The project's source folder (tests/data lives below it).
QString sourceDir();
// The staged run folder of the build (binary, archive, manual, resources).
QString runDir();
// The tax authority's published examples, or an empty text when the folder is absent:
// tests that use them skip then.
QString samplesDir();
// A file of the source tree, by its path below the source folder; empty when unreadable.
QByteArray sourceFile(const QString &relative);

} // namespace TestPaths
