/*
 * Counts the bytes of text that a libxml2 tree's entity references stand for, without expanding
 * any. expandedSize walks a whole tree with an explicit stack, and referencesOf counts one
 * streamed node. Both resolve each reference through entitySize, which sizes an entity from its
 * parsed children via nodesSize or from its raw content, and keeps the result per entity in
 * m_sizes. The depth passed between entitySize and nodesSize is bounded by kMaxDepth.
 */
#include "xml/EntityExpansionMeter.h"

#include <libxml/entities.h>
#include <libxml/tree.h>

#include <vector>

namespace {

// libxml2 stops entity nesting far below this depth; the bound only keeps a corrupt tree from
// recursing without end.
constexpr int kMaxDepth = 64;

} // namespace

qint64 EntityExpansionMeter::expandedSize(xmlDoc *doc, qint64 limit)
{
    // A fresh meter, so the per-entity sizes it keeps last for this one call only.
    EntityExpansionMeter meter;
    qint64 total = 0;
    std::vector<xmlNode *> pending{xmlDocGetRootElement(doc)};
    // The limit is checked only between sibling chains, so the total can end well past it; callers
    // only compare the result with the limit.
    while (!pending.empty() && total <= limit) {
        xmlNode *node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->type == XML_ENTITY_REF_NODE) {
                total += meter.entitySize(doc, node->name, 0);
                continue;
            }
            if (node->type == XML_ELEMENT_NODE) {
                for (xmlAttr *attr = node->properties; attr; attr = attr->next)
                    pending.push_back(attr->children);
                pending.push_back(node->children);
            }
        }
    }
    return total;
}

qint64 EntityExpansionMeter::referencesOf(xmlDoc *doc, const xmlNode *node)
{
    if (node->type == XML_ENTITY_REF_NODE)
        return entitySize(doc, node->name, 0);
    if (node->type != XML_ELEMENT_NODE)
        return 0;
    qint64 total = 0;
    for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
        for (const xmlNode *part = attr->children; part; part = part->next) {
            if (part->type == XML_ENTITY_REF_NODE)
                total += entitySize(doc, part->name, 0);
        }
    }
    return total;
}

qint64 EntityExpansionMeter::entitySize(xmlDoc *doc, const xmlChar *name, int depth)
{
    xmlEntity *entity = xmlGetDocEntity(doc, name);
    if (!entity || depth > kMaxDepth)
        return 0;
    // A repeated entity is read back from the map, not counted again: an entity of 1000 bytes
    // referenced 10,000 times is counted once and adds 10,000,000 in all.
    const auto known = m_sizes.find(entity);
    if (known != m_sizes.end())
        return known->second;
    qint64 size = 0;
    if (entity->children)
        size = nodesSize(doc, entity->children, depth + 1);
    else if (entity->content)
        size = xmlStrlen(entity->content);
    // The size is stored only after it is counted, so an entity that reaches itself keeps
    // recursing until the depth bound returns 0.
    m_sizes.emplace(entity, size);
    return size;
}

qint64 EntityExpansionMeter::nodesSize(xmlDoc *doc, const xmlNode *node, int depth)
{
    qint64 size = 0;
    for (; node; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE)
            size += entitySize(doc, node->name, depth);
        else if (node->type == XML_ELEMENT_NODE && depth <= kMaxDepth)
            size += nodesSize(doc, node->children, depth + 1);
        else if (node->content)
            size += xmlStrlen(node->content);
    }
    return size;
}
