#include "xml/WordInDocumentText.h"

#include "xml/LibXmlHandles.h"

#include <libxml/tree.h>
#include <libxml/xmlIO.h>

using LibXmlHandles::OutputBufferPtr;

WordInDocumentText::WordInDocumentText(const QByteArray &word)
    : m_scanner(word)
{
}

void WordInDocumentText::piece(const xmlChar *text)
{
    if (text)
        pieceOfLength(reinterpret_cast<const char *>(text), xmlStrlen(text));
}

void WordInDocumentText::pieceOfLength(const char *text, qsizetype size)
{
    m_scanner.feed(text, size);
    // Markup stands between any two pieces in the written text.
    m_scanner.feed(" ", 1);
}

void WordInDocumentText::feed(const xmlNode &node)
{
    if (found())
        return;
    switch (node.type) {
    case XML_ELEMENT_NODE:
        // The start tag: the name with its prefix, the namespaces it declares and the
        // attributes, each value as its text and its entity references. The end tag repeats
        // the name.
        if (node.ns)
            piece(node.ns->prefix);
        piece(node.name);
        for (const xmlNs *ns = node.nsDef; ns; ns = ns->next) {
            pieceOfLength("xmlns", 5);
            piece(ns->prefix);
            piece(ns->href);
        }
        for (const xmlAttr *attr = node.properties; attr; attr = attr->next) {
            if (attr->ns)
                piece(attr->ns->prefix);
            piece(attr->name);
            for (const xmlNode *part = attr->children; part; part = part->next)
                piece(part->type == XML_ENTITY_REF_NODE ? part->name : part->content);
        }
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
        piece(node.content);
        break;
    case XML_PI_NODE:
        piece(node.name);
        piece(node.content);
        break;
    case XML_ENTITY_REF_NODE:
        piece(node.name);
        break;
    default:
        break;
    }
    // The document type comes before the root element and is whole once the root begins; its
    // declarations are written the way the whole document's text writes them. The XML
    // declaration before it holds only a version number and the names of encodings and of
    // "yes" or "no", never such a word.
    if (!m_rootSeen && node.type == XML_ELEMENT_NODE && node.parent && node.parent->type == XML_DOCUMENT_NODE) {
        m_rootSeen = true;
        xmlDtd *dtd = node.doc ? node.doc->intSubset : nullptr;
        if (!dtd || found())
            return;
        OutputBufferPtr out(xmlOutputBufferCreateIO(
            [](void *context, const char *data, int size) {
                static_cast<WordInDocumentText *>(context)->m_scanner.feed(data, size);
                return size;
            },
            nullptr, this, nullptr));
        if (out)
            xmlNodeDumpOutput(out.get(), node.doc, reinterpret_cast<xmlNode *>(dtd), 0, 0, "UTF-8");
        m_scanner.feed(" ", 1);
    }
}
