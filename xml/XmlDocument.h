#pragma once

#include "xml/XmlLimits.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct _xmlDoc;

// A parsed XML document (libxml2), owned. Parsing never loads a DTD, never substitutes
// external entities and never touches the network: invoices are untrusted input.
class XmlDocument
{
public:
    struct ParseResult {
        std::shared_ptr<XmlDocument> document; // null when parsing failed
        QString error;                         // the parser's message when it failed
    };

    // `path`, when given, is where the bytes were read: the document's base address. A
    // document whose tree would take more than `maxTreeBytes` (counted as the parser builds
    // it, the document type's declarations included) is refused as too large, and the parse
    // stops there.
    static ParseResult fromBytes(const QByteArray &bytes, const QString &path = QString(),
                                 qint64 maxTreeBytes = XmlLimits::kMaxTreeBytes);

    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    _xmlDoc *handle() const { return m_doc; }

private:
    explicit XmlDocument(_xmlDoc *doc);
    _xmlDoc *m_doc;
};
