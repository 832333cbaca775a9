#pragma once

#include "xml/XmlDocument.h"
#include "xml/XmlStream.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

// Turns one invoice file into a parsed document: time-stamp receipts are refused, a file
// with the extension "xml" is plain XML that must mention FatturaElettronica, and every
// other file is a signed envelope (DER, or Base64 text of it) whose content is the invoice.
// No widgets and no shared state: the main window and the import thread both use it, each
// turning the outcome into its own messages and log lines.
class InvoiceDecoder
{
public:
    enum class Outcome {
        TimeStampReceipt,   // the name contains "_MT_": refused before anything is read
        XmlInvoice,         // plain XML that mentions FatturaElettronica: `document` set by decodeFile
        XmlUnreadable,      // plain XML file missing, unreadable or not well-formed: `error`
        XmlNotInvoice,      // well-formed plain XML without FatturaElettronica
        EnvelopeUnreadable, // envelope file that cannot be opened or read: `error`
        EnvelopeInvoice,    // envelope content parsed: `document` set by decodeFile
        EnvelopeNotXml,     // envelope content not well-formed XML (empty included): `error`
    };

    struct Result {
        Outcome outcome = Outcome::TimeStampReceipt;
        QString name;      // the file's name, with extension
        QString extension; // see extensionOf(); empty for a time-stamp receipt
        // Envelope road only: the first extraction gave nothing and the Base64 text of the
        // file was tried; the content declared windows-1252 and was converted.
        bool base64Fallback = false;
        bool windows1252 = false;
        std::shared_ptr<XmlDocument> document;
        QString error; // the parser's or the file system's message
    };

    // The steps a caller may want to hear of just before they run, so that its log tells how
    // far a file got even if a step never returns.
    enum class Step {
        CheckingXml,     // plain XML: the file is about to be read and parsed
        OpeningEnvelope, // envelope: the file is about to be read
        Base64Fallback,  // envelope: the bytes gave no content; their Base64 decoding is next
        ContentEncoding, // envelope: the content's encoding is settled (Result::windows1252);
                         // parsing is next
    };
    // Called with the step and the result as far as it goes.
    using StepObserver = std::function<void(Step step, const Result &soFar)>;

    // Runs every step on the file at `path`. Never throws; all failures are outcomes. A file
    // larger than maxFileBytes is unreadable, and is not read.
    static Result decodeFile(const QString &path, const StepObserver &onStep = {},
                             qint64 maxFileBytes = std::numeric_limits<qint64>::max());
    // The same steps, with the same outcomes, but no tree is kept: the invoice's nodes go to
    // `visit` as the document is streamed (to its end, whatever the visitor answers), only the
    // path to the node in hand being held, and `document` stays empty. For callers that only
    // read a few values of a file that may be large.
    static Result streamFile(const QString &path, const XmlStream::Visitor &visit, const StepObserver &onStep = {},
                             qint64 maxFileBytes = std::numeric_limits<qint64>::max());

    // The single steps, for callers that show them (the main window's labels) and tests.

    // "_MT_" anywhere in the name, in any letter case.
    static bool isTimeStampReceipt(const QString &name);
    // The last field of the name split at ".": the whole name without "." and the empty
    // text after a final ".".
    static QString extensionOf(const QString &name);
    // Only "xml" in lower case means plain XML; "XML" is an envelope like any other.
    static bool isPlainXmlExtension(const QString &extension);

    struct Content {
        QByteArray bytes;
        bool base64Fallback = false;
    };
    // The signed content of the envelope's bytes, or of their Base64 decoding when the
    // bytes themselves give nothing; empty when neither gives anything. `beforeBase64` runs
    // when the second attempt is about to start.
    static Content envelopeContent(const QByteArray &fileBytes, const std::function<void()> &beforeBase64 = {});

    struct Encoded {
        QByteArray utf8;
        bool windows1252 = false;
    };
    // Content naming "windows-1252" (exactly so, in lower case) is converted to UTF-8 and
    // every "windows-1252", in any letter case, becomes "UTF-8"; other content is kept as
    // it is.
    static Encoded applyEncodingRule(const QByteArray &content);
};
