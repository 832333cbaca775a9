#pragma once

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

    // However small its text, no tree may take more than about this much memory (counted as
    // the parser builds it): a document whose tree would is refused as too large, and the
    // parse stops there.
    static constexpr qint64 kMaxTreeBytes = qint64(1) << 30;

    // `path`, when given, is where the bytes were read: the document's base address.
    static ParseResult fromBytes(const QByteArray &bytes, const QString &path = QString(),
                                 qint64 maxTreeBytes = kMaxTreeBytes);

    ~XmlDocument();
    XmlDocument(const XmlDocument &) = delete;
    XmlDocument &operator=(const XmlDocument &) = delete;

    _xmlDoc *handle() const { return m_doc; }

    // The document serialised as text (UTF-8).
    QByteArray toString() const;

    // Whether that text contains the ASCII `word` (not empty), letters in any case. The text
    // is searched as it is written, never held whole: an invoice may run to megabytes.
    bool textContains(const QByteArray &word) const;

private:
    explicit XmlDocument(_xmlDoc *doc);
    _xmlDoc *m_doc;
};
