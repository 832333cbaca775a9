#pragma once

#include "xml/LibXmlHandles.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The one parse every reading of an untrusted document runs: libxml2's parser over the whole
// text at once, with the options and refusals of UntrustedParse, its first error kept as the
// message and its own verdict on the text. It either keeps the tree, within a budget, or hands
// each node on once it is whole and frees it, so that only the path to that node is held. The
// two differ in nothing else: a document reads well streamed exactly when its tree parses,
// with the same message, and each node handed on is the one the tree has.
class XmlParse
{
public:
    // Called with each node in document order once it is whole (an element with its
    // attributes, a text with all its characters), with its depth (0 for the root element and
    // what lies beside it). End tags and the document type are not handed on. While the call
    // runs the node's ancestors and its document, with the internal subset, are there; the node
    // is freed once it returns. Answering false stops the parse.
    using Visitor = std::function<bool(const _xmlNode &node, int depth)>;

    struct Outcome {
        LibXmlHandles::DocPtr doc; // the tree, kept only when no visitor was given
        bool wellFormed = false;   // read to its end, well-formed XML
        bool stopped = false;      // the visitor stopped the parse before its end
        QString error;             // the parser's message when it is not well-formed
    };

    // `path`, when given, is where the bytes were read: the document's base address.
    static Outcome tree(const QByteArray &bytes, const QString &path, qint64 maxTreeBytes);
    static Outcome stream(const QByteArray &bytes, const QString &path, const Visitor &visit);
};
