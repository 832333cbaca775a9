#pragma once

#include "xml/XmlStream.h"

#include <QString>
#include <QStringList>

// The import's reading of one entry of the working folder as an invoice file, with the
// import's own log lines. It runs off the user-interface thread and opens no window; its
// outcome and its log lines come back as values, so that entries read side by side can still
// be logged in the folder's order.
class InvoiceConversion
{
public:
    enum class Outcome {
        Invoice,            // an invoice, its nodes handed on
        Refused,            // a time-stamp receipt, or plain XML that is not an invoice
        EnvelopeNotXml,     // the envelope's content is not well-formed XML: `error`
        Unreadable,         // the entry could not be opened, read or parsed as XML: `error`
    };

    struct Result {
        Outcome outcome = Outcome::Refused;
        QString error;
        // The lines to log for this entry, in order.
        QStringList logLines;
    };

    // Reads the entry at the native path; a file over XmlLimits::kMaxFileBytes is refused by
    // its size without being read, so that a few of them cannot fill the memory. No tree is
    // kept: the document's nodes go to `streamTo` as it is read (the import gathers the
    // invoice's fields so), each freed once handed on, which keeps the memory of a large file
    // to that of its bytes.
    static Result convertiFatturaInStringa(const QString &path, const XmlStream::Visitor &streamTo);
};
