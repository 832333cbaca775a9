#pragma once

#include <QtGlobal>

#include <unordered_map>

struct _xmlDoc;
struct _xmlEntity;
struct _xmlNode;

// Without entity substitution the tree keeps entity references as nodes, and libxml2 refuses
// nested amplification ("billion laughs"). One large entity referenced many times still
// passes the parser, yet every later reader of the text (XPath, the stylesheets) would expand
// it again: a few kilobytes of file could make gigabytes of text. Such a document is refused
// while its expanded size is still cheap to count, whether it was parsed whole or streamed.
class EntityExpansionMeter
{
public:
    // Text that the tree's entity references stand for, in bytes, counted up to past `limit`.
    static qint64 expandedSize(_xmlDoc *doc, qint64 limit);

    // Text that the references of one node stand for, in bytes, for a document read node by
    // node: those in an element's attributes, or the node itself when it is a reference.
    qint64 referencesOf(_xmlDoc *doc, const _xmlNode *node);

private:
    qint64 entitySize(_xmlDoc *doc, const unsigned char *name, int depth);
    qint64 nodesSize(_xmlDoc *doc, const _xmlNode *node, int depth);

    std::unordered_map<_xmlEntity *, qint64> m_sizes;
};
