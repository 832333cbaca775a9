#pragma once

#include <QString>

// Texts from outside (file and folder names) as they go into a log line.
namespace LogText {

// The text with every control character, and the Unicode line and paragraph separators,
// written as an escape (\n, \r, \t, \xHH, \uHHHH): a name that holds a line break stays on
// its own log line and cannot pass for an entry of its own. Everything else is kept.
QString escaped(const QString &text);

} // namespace LogText
