/*
 * Reads the invoice fields from a parsed document by running each fixed XPath path from the root
 * element. For each path it keeps the first matching node's text, then builds the fields from
 * those values in path order.
 */
#include "tests/support/TreeInvoiceFields.h"

#include "xml/LibXmlHandles.h"
#include "xml/XmlDocument.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

using LibXmlHandles::XmlCharPtr;
using LibXmlHandles::XPathContextPtr;
using LibXmlHandles::XPathObjectPtr;

// Runs the queries on one document, from its root element.
class Queries
{
public:
    explicit Queries(const XmlDocument &document)
        : m_context(xmlXPathNewContext(document.handle()))
    {
        // Queries start at the root element; a document without one leaves the node null, so every
        // lookup gives nothing.
        if (m_context)
            m_context->node = xmlDocGetRootElement(document.handle());
    }

    // The value of the first node the path finds, or nothing when it finds none.
    std::optional<QString> firstValue(const char *path) const
    {
        if (!m_context || !m_context->node)
            return std::nullopt;
        XPathObjectPtr found(xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path), m_context.get()));
        // A path that finds no nodes, or that gives a result other than a node set (a number,
        // say), counts as not found.
        if (!found || found->type != XPATH_NODESET || !found->nodesetval || found->nodesetval->nodeNr == 0)
            return std::nullopt;
        XmlCharPtr text(xmlNodeGetContent(found->nodesetval->nodeTab[0]));
        // A node whose content comes back null gives an empty text, which is kept apart from not
        // found.
        return text ? QString::fromUtf8(reinterpret_cast<const char *>(text.get())) : QString();
    }

private:
    XPathContextPtr m_context;
};

} // namespace

InvoiceFields TreeInvoiceFields::read(const XmlDocument &document)
{
    const Queries queries(document);
    InvoiceFields::FirstValues values;
    for (std::size_t i = 0; i < InvoiceFields::kPathCount; ++i)
        values[i] = queries.firstValue(InvoiceFields::paths()[i]);
    return InvoiceFields::fromFirstValues(values);
}
