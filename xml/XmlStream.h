#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct _xmlNode;

// Reads an XML document node by node with libxml2's streaming reader, so that only the node
// in hand and the elements around it are held, however large the document. The parser is
// the one that builds whole trees, with the same options and the same refusals (no DTD, no
// external entity, no network, no runaway entity expansion): a document reads well here
// exactly when XmlDocument parses it, except that no tree budget applies.
class XmlStream
{
public:
    // Called with each node in document order once the reader has it whole (an element with
    // its attributes, a text with all its characters), with its depth (0 for the root element
    // and what lies beside it). End tags and the document type are not handed on; the
    // document's own node (`node.doc`) keeps its internal subset. The node may be freed once
    // the call returns. Answering false stops the reading.
    using Visitor = std::function<bool(const _xmlNode &node, int depth)>;

    struct Result {
        bool wellFormed = false; // read to its end, well-formed XML
        bool stopped = false;    // the visitor stopped the reading before its end
        QString error;           // the parser's message when it is not well-formed
    };

    // `path`, when given, is the document's address in the parser's messages. A document the
    // reader finds fault with is parsed whole once more, within XmlDocument's tree budget, for
    // the verdict and the message every parse of it gives.
    static Result read(const QByteArray &bytes, const QString &path, const Visitor &visit);
};
