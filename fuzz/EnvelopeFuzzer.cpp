// The signed envelope road up to the parser: the content of DER or BER signed data, the
// Base64 fallback when the bytes themselves give nothing, then the windows-1252 rule.
// The input is also taken as the bytes of an envelope that travels as Base64: in lines or
// not, with or without its padding, the decoder must give back exactly those bytes.

#include "browser/InvoiceDecoder.h"
#include "browser/SignedEnvelope.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void expectBase64RoundTrip(const QByteArray &bytes)
{
    QByteArray lines = bytes.toBase64();
    if (SignedEnvelope::decodeBase64(lines) != bytes)
        std::abort();
    for (qsizetype at = lines.size() - lines.size() % 64; at > 0; at -= 64)
        lines.insert(at, "\r\n");
    lines.replace('=', "");
    if (SignedEnvelope::decodeBase64(lines) != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const InvoiceDecoder::Content content = InvoiceDecoder::envelopeContent(bytes);
    InvoiceDecoder::applyEncodingRule(content.bytes);
    expectBase64RoundTrip(bytes);
    return 0;
}
