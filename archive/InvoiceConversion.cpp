/*
 * Reads one entry through InvoiceDecoder, streaming its nodes to the visitor with the file-size
 * limit, then turns the decoder's outcome into the import's own Outcome and log lines. Plain XML
 * gets one checking line; an envelope gets a line naming it as P7M, one more when the decoder fell
 * back to base64, and one naming the encoding it found. Nothing is logged for a time-stamp
 * receipt.
 */
#include "archive/InvoiceConversion.h"

#include "browser/InvoiceDecoder.h"
#include "xml/XmlLimits.h"
#include "platform/LogText.h"
#include "platform/NativePath.h"

namespace {

const QString kLog = QStringLiteral("preferenzeWindow.convertiFatturaInStringa - ");

} // namespace

InvoiceConversion::Result InvoiceConversion::convertiFatturaInStringa(const QString &path, const XmlStream::Visitor &streamTo)
{
    const InvoiceDecoder::Result decoded = InvoiceDecoder::streamFile(path, streamTo, {}, XmlLimits::kMaxFileBytes);
    // The name only goes into log lines, in the form the user reads.
    const QString name = LogText::escaped(NativePath::readable(decoded.name));
    Result result;
    // The decoder's error is copied whatever the outcome, so a Refused or Invoice result may carry
    // one too.
    result.error = decoded.error;

    using Decoded = InvoiceDecoder::Outcome;
    switch (decoded.outcome) {
    // A receipt returns Refused at once, with no log line.
    case Decoded::TimeStampReceipt:
        result.outcome = Outcome::Refused;
        return result;
    case Decoded::XmlInvoice:
    case Decoded::XmlUnreadable:
    case Decoded::XmlNotInvoice:
        result.logLines.append(kLog + QStringLiteral("Controllo se il documento è una fattura..."));
        // Unreadable XML logs only the checking line; the reason is left in `error`.
        if (decoded.outcome == Decoded::XmlUnreadable) {
            result.outcome = Outcome::Unreadable;
            return result;
        }
        if (decoded.outcome == Decoded::XmlNotInvoice) {
            result.logLines.append(kLog + QStringLiteral("Questo (") + name + QStringLiteral(") è un file XML ma non una fattura"));
            result.outcome = Outcome::Refused;
            return result;
        }
        break;
    case Decoded::EnvelopeUnreadable:
    case Decoded::EnvelopeInvoice:
    case Decoded::EnvelopeNotXml:
        result.logLines.append(kLog + QStringLiteral("Doc. ") + name + QStringLiteral(" P7M"));
        if (decoded.outcome == Decoded::EnvelopeUnreadable) {
            result.outcome = Outcome::Unreadable;
            return result;
        }
        // This line comes before the encoding line, so the log reads P7M, base64, encoding, then
        // any XML error.
        if (decoded.base64Fallback)
            result.logLines.append(kLog + QStringLiteral("Doc. ") + name + QStringLiteral(" P7M CRIPTATO BASE64 (!)"));
        result.logLines.append(kLog + QStringLiteral("Doc. ") + name
                               + (decoded.windows1252 ? QStringLiteral(" P7M con encoding Windows-1252")
                                                      : QStringLiteral(" P7M con encoding UTF-8")));
        // The escaped decoder error goes into the log as well as into `error`.
        if (decoded.outcome == Decoded::EnvelopeNotXml) {
            result.logLines.append(kLog + QStringLiteral("Doc. ") + name + QStringLiteral(" ERRORE XML: ")
                                   + LogText::escaped(decoded.error));
            result.outcome = Outcome::EnvelopeNotXml;
            return result;
        }
        break;
    }
    // Only XmlInvoice and EnvelopeInvoice reach this point, through the two breaks.
    result.outcome = Outcome::Invoice;
    return result;
}
