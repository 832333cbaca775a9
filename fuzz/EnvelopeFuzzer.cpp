// The signed envelope road up to the parser: the content of DER or BER signed data, the
// Base64 fallback when the bytes themselves give nothing, then the windows-1252 rule.

#include "browser/InvoiceDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const InvoiceDecoder::Content content = InvoiceDecoder::envelopeContent(bytes);
    InvoiceDecoder::applyEncodingRule(content.bytes);
    return 0;
}
