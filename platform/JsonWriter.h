#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Writes JSON in the indented form of the preferences file: CRLF line ends, two blanks per
// level, no blank around ":", "/" written as "\/", and a fixed set of invisible or
// line-breaking characters written as \u escapes. No line end follows the outer closing brace.
namespace JsonWriter {

// The object as UTF-8 text; an object without members is "{}".
QByteArray indented(const QJsonObject &object);

// A text value or member name in double quotes, escaped (not yet UTF-8 encoded).
QString quoted(const QString &text);

} // namespace JsonWriter
