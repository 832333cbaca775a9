/*
 * Decodes one invoice file into a parsed libxml2 tree, or streams its nodes to a visitor, and
 * tells an optional observer of each step just before it runs. decode routes by the file's name:
 * receipts stop at once, the extension "xml" takes the plain road, and anything else is treated as
 * a signed envelope. Both roads read the whole file under a size cap and then either build an
 * XmlDocument or stream through XmlStream. The Result is moved down the road, filled in as each
 * step runs, and returned at the first failure with that outcome set.
 */
#include "browser/InvoiceDecoder.h"

#include "xml/WordInDocumentText.h"
#include "browser/SignedEnvelope.h"
#include "platform/TextFunctions.h"
#include "platform/Windows1252.h"
#include "platform/WholeFile.h"

#include <QFileInfo>

#include <libxml/tree.h>

#include <algorithm>
#include <climits>

using namespace TextFunctions;

namespace {

const QString kTimeStampMark = QStringLiteral("_MT_");
const QByteArray kInvoiceMark = QByteArrayLiteral("FatturaElettronica");
const QByteArray kWindows1252 = QByteArrayLiteral("windows-1252");

// The XML parser takes at most INT_MAX bytes; an envelope may be larger than its content
// by the Base64 expansion (4 to 3, plus line breaks), and no larger file can hold an
// invoice the parser would take.
constexpr qint64 kMaxXmlBytes = INT_MAX;
// Divides before multiplying: 2147483647 / 2 = 1073741823, times 3 = 3221225469 bytes.
constexpr qint64 kMaxEnvelopeBytes = static_cast<qint64>(INT_MAX) / 2 * 3;

void tell(const InvoiceDecoder::StepObserver &onStep, InvoiceDecoder::Step step, const InvoiceDecoder::Result &soFar)
{
    // An empty observer is allowed; the call is then skipped.
    if (onStep)
        onStep(step, soFar);
}

// Plain XML is an invoice when the text written for its document mentions the mark. That is
// told while the file is streamed, without a tree: a large file of something else never gets
// one. An invoice names itself at once in its root element, so when a tree is wanted the
// stream stops there and the tree is built from the same bytes.
InvoiceDecoder::Result decodePlainXml(InvoiceDecoder::Result result, const QString &path,
                                      const InvoiceDecoder::StepObserver &onStep, qint64 maxFileBytes,
                                      const XmlStream::Visitor *streamTo)
{
    tell(onStep, InvoiceDecoder::Step::CheckingXml, result);
    // The cap is the smaller of the caller's limit and what the parser can take.
    const WholeFile::Result file = WholeFile::read(path, std::min(maxFileBytes, kMaxXmlBytes));
    if (!file.ok) {
        result.outcome = InvoiceDecoder::Outcome::XmlUnreadable;
        result.error = file.error;
        return result;
    }
    WordInDocumentText mark(kInvoiceMark);
    // Returning true keeps the stream going. With a streaming caller every node is passed on to
    // the end; otherwise the stream stops as soon as the mark is seen.
    const XmlStream::Result read = XmlStream::read(file.bytes, path, [&](const xmlNode &node, int depth) {
        mark.feed(node);
        if (streamTo) {
            (*streamTo)(node, depth);
            return true;
        }
        return !mark.found();
    });
    // A stopped stream means the mark was found, so the rest of the file is left to the full parse
    // below. Only a stream that ran to its end is judged here for errors and for a missing mark.
    if (!read.stopped) {
        if (!read.wellFormed) {
            result.outcome = InvoiceDecoder::Outcome::XmlUnreadable;
            result.error = read.error;
            return result;
        }
        if (!mark.found()) {
            result.outcome = InvoiceDecoder::Outcome::XmlNotInvoice;
            return result;
        }
    }
    if (!streamTo) {
        // Parses the bytes again from the start, so a file whose stream stopped early still gets a
        // complete well-formedness check.
        XmlDocument::ParseResult parsed = XmlDocument::fromBytes(file.bytes, path);
        if (!parsed.document) {
            result.outcome = InvoiceDecoder::Outcome::XmlUnreadable;
            result.error = parsed.error;
            return result;
        }
        result.document = std::move(parsed.document);
    }
    result.outcome = InvoiceDecoder::Outcome::XmlInvoice;
    return result;
}

InvoiceDecoder::Result decodeEnvelope(InvoiceDecoder::Result result, const QString &path,
                                      const InvoiceDecoder::StepObserver &onStep, qint64 maxFileBytes,
                                      const XmlStream::Visitor *streamTo)
{
    tell(onStep, InvoiceDecoder::Step::OpeningEnvelope, result);
    WholeFile::Result file = WholeFile::read(path, std::min(maxFileBytes, kMaxEnvelopeBytes));
    if (!file.ok) {
        result.outcome = InvoiceDecoder::Outcome::EnvelopeUnreadable;
        result.error = file.error;
        return result;
    }

    // The flag is set inside the callback, so the observer's Base64Fallback call already sees it
    // true.
    const InvoiceDecoder::Content content = InvoiceDecoder::envelopeContent(file.bytes, [&] {
        result.base64Fallback = true;
        tell(onStep, InvoiceDecoder::Step::Base64Fallback, result);
    });
    file.bytes.clear(); // the file may be large; its content is all that is needed from here
    const InvoiceDecoder::Encoded encoded = InvoiceDecoder::applyEncodingRule(content.bytes);
    result.windows1252 = encoded.windows1252;
    tell(onStep, InvoiceDecoder::Step::ContentEncoding, result);

    if (streamTo) {
        // This road has no mark check: any well-formed content counts as an invoice. No path is
        // passed for the content.
        const XmlStream::Result read = XmlStream::read(encoded.utf8, QString(), [streamTo](const xmlNode &node, int depth) {
            (*streamTo)(node, depth);
            return true;
        });
        if (!read.wellFormed) {
            result.outcome = InvoiceDecoder::Outcome::EnvelopeNotXml;
            result.error = read.error;
            return result;
        }
        result.outcome = InvoiceDecoder::Outcome::EnvelopeInvoice;
        return result;
    }
    XmlDocument::ParseResult parsed = XmlDocument::fromBytes(encoded.utf8);
    if (!parsed.document) {
        result.outcome = InvoiceDecoder::Outcome::EnvelopeNotXml;
        result.error = parsed.error;
        return result;
    }
    result.outcome = InvoiceDecoder::Outcome::EnvelopeInvoice;
    result.document = std::move(parsed.document);
    return result;
}

InvoiceDecoder::Result decode(const QString &path, const InvoiceDecoder::StepObserver &onStep, qint64 maxFileBytes,
                              const XmlStream::Visitor *streamTo)
{
    InvoiceDecoder::Result result;
    result.name = QFileInfo(path).fileName();
    // Checked first, so a receipt's file is never opened and its extension stays empty.
    if (InvoiceDecoder::isTimeStampReceipt(result.name)) {
        result.outcome = InvoiceDecoder::Outcome::TimeStampReceipt;
        return result;
    }
    result.extension = InvoiceDecoder::extensionOf(result.name);
    // Only the exact lower-case extension "xml" takes the plain road; "XML", "p7m" and an empty
    // extension all go to the envelope road.
    return InvoiceDecoder::isPlainXmlExtension(result.extension)
        ? decodePlainXml(std::move(result), path, onStep, maxFileBytes, streamTo)
        : decodeEnvelope(std::move(result), path, onStep, maxFileBytes, streamTo);
}

} // namespace

InvoiceDecoder::Result InvoiceDecoder::decodeFile(const QString &path, const StepObserver &onStep, qint64 maxFileBytes)
{
    return decode(path, onStep, maxFileBytes, nullptr);
}

InvoiceDecoder::Result InvoiceDecoder::streamFile(const QString &path, const XmlStream::Visitor &visit,
                                                  const StepObserver &onStep, qint64 maxFileBytes)
{
    return decode(path, onStep, maxFileBytes, &visit);
}

bool InvoiceDecoder::isTimeStampReceipt(const QString &name)
{
    // Any position above zero counts as found.
    return InStr(name, kTimeStampMark) > 0;
}

QString InvoiceDecoder::extensionOf(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    // The last field is the extension: "IT09876543210_00001.xml.p7m" splits into three fields, so
    // the third, "p7m", is returned.
    return QString::fromUtf8(NthFieldB(bytes, ".", CountFieldsB(bytes, ".")));
}

bool InvoiceDecoder::isPlainXmlExtension(const QString &extension)
{
    return StrComp(QStringLiteral("xml"), extension) == 0;
}

InvoiceDecoder::Content InvoiceDecoder::envelopeContent(const QByteArray &fileBytes,
                                                        const std::function<void()> &beforeBase64)
{
    Content content;
    content.bytes = SignedEnvelope::content(fileBytes);
    // If the Base64 attempt also gives nothing, the content stays empty and parsing later reports
    // EnvelopeNotXml.
    if (content.bytes.isEmpty()) {
        content.base64Fallback = true;
        if (beforeBase64)
            beforeBase64();
        content.bytes = SignedEnvelope::content(SignedEnvelope::decodeBase64(fileBytes));
    }
    return content;
}

InvoiceDecoder::Encoded InvoiceDecoder::applyEncodingRule(const QByteArray &content)
{
    // Zero means the name is absent, and the bytes are returned untouched.
    if (InStrB(content, kWindows1252) == 0)
        return {content, false};
    // After the whole content is decoded as windows-1252, the declaration is renamed. The parser
    // then reads the returned UTF-8 bytes under a declaration that matches them, instead of
    // decoding them as windows-1252 again.
    const QString text = ReplaceAll(Windows1252::toUnicode(content),
                                    QString::fromLatin1(kWindows1252), QStringLiteral("UTF-8"));
    return {text.toUtf8(), true};
}
