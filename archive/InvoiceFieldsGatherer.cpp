/*
 * Gathers the first value of each fixed path from text nodes as they stream past. The constructor
 * splits each path into element steps, and feed matches a text node by walking its parent elements
 * upward against those steps.
 */
#include "archive/InvoiceFieldsGatherer.h"

#include <libxml/tree.h>

#include <cstring>

InvoiceFieldsGatherer::InvoiceFieldsGatherer()
{
    for (const char *path : InvoiceFields::paths()) {
        QByteArrayList steps = QByteArray(path).split('/');
        steps.removeLast(); // "text()"
        m_steps.push_back(std::move(steps));
    }
}

void InvoiceFieldsGatherer::feed(const xmlNode &node, int depth)
{
    if (node.type != XML_TEXT_NODE && node.type != XML_CDATA_SECTION_NODE)
        return;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const QByteArrayList &steps = m_steps[i];
        // A value already found is kept, so only the first match counts.
        if (m_values[i] || depth != steps.size() + 1)
            continue;
        // The text's element is the path's last step; the element above the first step is
        // the root.
        const xmlNode *element = node.parent;
        qsizetype step = steps.size() - 1;
        // The walk stops at a differing name, at a non-element or at a namespaced element; step
        // drops below zero only if every step matched.
        for (; step >= 0 && element && element->type == XML_ELEMENT_NODE && !element->ns; --step, element = element->parent) {
            if (std::strcmp(reinterpret_cast<const char *>(element->name), steps.at(step).constData()) != 0)
                break;
        }
        // A node with no content still counts as found, with an empty value.
        if (step < 0)
            m_values[i] = node.content ? QString::fromUtf8(reinterpret_cast<const char *>(node.content)) : QString();
    }
}
