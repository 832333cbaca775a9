#pragma once

#include "xml/XmlParse.h"

#include <QByteArray>
#include <QString>

// Reads an XML document node by node, so that only the node in hand and the elements around it
// are held, however large the document. The parse is the one that builds whole trees (see
// XmlParse), with the same options, refusals and messages: a document reads well here exactly
// when XmlDocument parses it, except that no tree budget applies.
class XmlStream
{
public:
    // See XmlParse::Visitor: each node once it is whole, in document order, with its depth.
    using Visitor = XmlParse::Visitor;

    struct Result {
        bool wellFormed = false; // read to its end, well-formed XML
        bool stopped = false;    // the visitor stopped the reading before its end
        QString error;           // the parser's message when it is not well-formed
    };

    // `path`, when given, is the document's address in the parser's messages.
    static Result read(const QByteArray &bytes, const QString &path, const Visitor &visit);
};
