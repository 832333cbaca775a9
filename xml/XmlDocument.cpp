/*
 * Wraps a tree parsed by XmlParse::tree in a shared XmlDocument that owns it.
 */
#include "xml/XmlDocument.h"

#include "xml/XmlParse.h"

#include <libxml/tree.h>

#include <memory>

XmlDocument::XmlDocument(xmlDoc *doc)
    : m_doc(doc)
{
}

XmlDocument::~XmlDocument()
{
    xmlFreeDoc(m_doc);
}

XmlDocument::ParseResult XmlDocument::fromBytes(const QByteArray &bytes, const QString &path, qint64 maxTreeBytes)
{
    XmlParse::Outcome parsed = XmlParse::tree(bytes, path, maxTreeBytes);
    if (!parsed.doc)
        return {nullptr, parsed.error};
    // Ownership moves from the DocPtr into the document, whose destructor frees the tree.
    return {std::shared_ptr<XmlDocument>(new XmlDocument(parsed.doc.release())), QString()};
}
