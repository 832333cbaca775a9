/*
 * Hands the bytes, path and visitor to XmlParse::stream and returns its outcome as a Result.
 */
#include "xml/XmlStream.h"

#include "xml/XmlParse.h"

XmlStream::Result XmlStream::read(const QByteArray &bytes, const QString &path, const Visitor &visit)
{
    const XmlParse::Outcome parsed = XmlParse::stream(bytes, path, visit);
    return {parsed.wellFormed, parsed.stopped, parsed.error};
}
