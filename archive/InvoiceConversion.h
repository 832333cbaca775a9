#pragma once

#include "xml/XmlStream.h"

#include <QString>
#include <QStringList>

#include <memory>

class XmlDocument;

// The import's reading of one entry of the working folder as an invoice file, with the
// import's own log lines. It runs off the user-interface thread and opens no window; its
// outcome and its log lines come back as values, so that entries read side by side can still
// be logged in the folder's order.
class InvoiceConversion
{
public:
    enum class Outcome {
        Invoice,            // the invoice's document is in `document`
        Refused,            // a time-stamp receipt, or plain XML that is not an invoice
        EnvelopeNotXml,     // the envelope's content is not well-formed XML: `error`
        Unreadable,         // the entry could not be opened, read or parsed as XML: `error`
    };

    struct Result {
        Outcome outcome = Outcome::Refused;
        std::shared_ptr<XmlDocument> document; // none when the document was streamed
        QString error;
        // The lines to log for this entry, in order.
        QStringList logLines;
    };

    // Reads the entry at the native path; a file over XmlLimits::kMaxFileBytes is refused by
    // its size without being read, so that a few of them cannot fill the memory. The document comes back parsed, never written out as
    // text to be parsed again. With `streamTo` no tree is kept: the invoice's nodes go there as
    // it is read (the import gathers its fields so), each freed once handed on, which keeps
    // the memory of a large file to that of its bytes.
    static Result convertiFatturaInStringa(const QString &path, const XmlStream::Visitor &streamTo = {});
};
