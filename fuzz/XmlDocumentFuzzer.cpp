// The parse of an invoice's decoded content: the windows-1252 rule, the hardened libxml2
// parse with its entity checks, and the serialisation the invoice check reads.

#include "browser/InvoiceDecoder.h"
#include "browser/XmlDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const InvoiceDecoder::Encoded encoded = InvoiceDecoder::applyEncodingRule(bytes);
    const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(encoded.utf8);
    if (parsed.document)
        parsed.document->toString().contains("FatturaElettronica");
    return 0;
}
