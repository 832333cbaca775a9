#include "browser/InvoiceDecoder.h"

#include "browser/SignedEnvelope.h"
#include "platform/TextFunctions.h"
#include "platform/Windows1252.h"
#include "platform/WholeFile.h"

#include <QFileInfo>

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
constexpr qint64 kMaxEnvelopeBytes = static_cast<qint64>(INT_MAX) / 2 * 3;

void tell(const InvoiceDecoder::StepObserver &onStep, InvoiceDecoder::Step step, const InvoiceDecoder::Result &soFar)
{
    if (onStep)
        onStep(step, soFar);
}

InvoiceDecoder::Result decodePlainXml(InvoiceDecoder::Result result, const QString &path,
                                      const InvoiceDecoder::StepObserver &onStep, qint64 maxFileBytes)
{
    tell(onStep, InvoiceDecoder::Step::CheckingXml, result);
    XmlDocument::ParseResult parsed = XmlDocument::fromFile(path, maxFileBytes);
    if (!parsed.document) {
        result.outcome = InvoiceDecoder::Outcome::XmlUnreadable;
        result.error = parsed.error;
        return result;
    }
    if (!parsed.document->textContains(kInvoiceMark)) {
        result.outcome = InvoiceDecoder::Outcome::XmlNotInvoice;
        return result;
    }
    result.outcome = InvoiceDecoder::Outcome::XmlInvoice;
    result.document = std::move(parsed.document);
    return result;
}

InvoiceDecoder::Result decodeEnvelope(InvoiceDecoder::Result result, const QString &path,
                                      const InvoiceDecoder::StepObserver &onStep, qint64 maxFileBytes)
{
    tell(onStep, InvoiceDecoder::Step::OpeningEnvelope, result);
    WholeFile::Result file = WholeFile::read(path, std::min(maxFileBytes, kMaxEnvelopeBytes));
    if (!file.ok) {
        result.outcome = InvoiceDecoder::Outcome::EnvelopeUnreadable;
        result.error = file.error;
        return result;
    }

    const InvoiceDecoder::Content content = InvoiceDecoder::envelopeContent(file.bytes, [&] {
        result.base64Fallback = true;
        tell(onStep, InvoiceDecoder::Step::Base64Fallback, result);
    });
    file.bytes.clear(); // the file may be large; its content is all that is needed from here
    const InvoiceDecoder::Encoded encoded = InvoiceDecoder::applyEncodingRule(content.bytes);
    result.windows1252 = encoded.windows1252;
    tell(onStep, InvoiceDecoder::Step::ContentEncoding, result);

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

} // namespace

InvoiceDecoder::Result InvoiceDecoder::decodeFile(const QString &path, const StepObserver &onStep, qint64 maxFileBytes)
{
    Result result;
    result.name = QFileInfo(path).fileName();
    if (isTimeStampReceipt(result.name)) {
        result.outcome = Outcome::TimeStampReceipt;
        return result;
    }
    result.extension = extensionOf(result.name);
    return isPlainXmlExtension(result.extension) ? decodePlainXml(std::move(result), path, onStep, maxFileBytes)
                                                 : decodeEnvelope(std::move(result), path, onStep, maxFileBytes);
}

bool InvoiceDecoder::isTimeStampReceipt(const QString &name)
{
    return InStr(name, kTimeStampMark) > 0;
}

QString InvoiceDecoder::extensionOf(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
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
    if (InStrB(content, kWindows1252) == 0)
        return {content, false};
    const QString text = ReplaceAll(Windows1252::toUnicode(content),
                                    QString::fromLatin1(kWindows1252), QStringLiteral("UTF-8"));
    return {text.toUtf8(), true};
}
