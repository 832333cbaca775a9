#pragma once

#include <QString>

// Values from outside (file and folder names, supplier names and the other texts of an
// invoice, the parser's and the database's messages) as they go into a log line. The log
// writes each entry exactly as it is given, since the banner's entries hold line ends of
// their own: so it is each value, not the whole entry, that goes through escaped().
namespace LogText {

// The text with every control character, the Unicode line and paragraph separators and the
// bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069)
// written as an escape (\n, \r, \t, \xHH, \uHHHH): a value that holds a line break stays on
// its log line and cannot pass for an entry of its own, and none can turn the rest of its
// line around in a viewer. Everything else is kept, so an ordinary value reads as itself.
QString escaped(const QString &text);

} // namespace LogText
