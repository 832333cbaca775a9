#pragma once

#include <QByteArray>

class XmlDocument;

// The text libxml2 writes for a parsed document, the reference the streamed readings are
// checked against.
namespace DocumentText {

// The document serialised as text (UTF-8).
QByteArray of(const XmlDocument &document);

// Whether that text contains the ASCII `word` (not empty), letters in any case. The text is
// searched as it is written, never held whole.
bool contains(const XmlDocument &document, const QByteArray &word);

} // namespace DocumentText
