// The parse of an invoice's decoded content: the windows-1252 rule, the hardened libxml2
// parse with its entity checks, and the invoice check, which searches the serialised text
// as it is written; it must agree with a search of the whole text.

#include "browser/InvoiceDecoder.h"
#include "browser/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const InvoiceDecoder::Encoded encoded = InvoiceDecoder::applyEncodingRule(bytes);
    const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(encoded.utf8);
    if (!parsed.document)
        return 0;
    const QByteArray word("FatturaElettronica");
    const bool whole = parsed.document->toString().toLower().contains(word.toLower());
    if (parsed.document->textContains(word) != whole)
        std::abort();
    return 0;
}
