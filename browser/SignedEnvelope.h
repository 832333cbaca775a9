#pragma once

#include <QByteArray>

// PKCS#7 / CMS signed-data envelopes (.p7m) and the Base64 text some of them travel as.
// Only the signed content is taken out: signatures, certificates and signing times are of
// no use to the program and are not checked.
namespace SignedEnvelope {

// The encapsulated content of signed data in DER or BER (definite or indefinite lengths,
// content in one or in several octet-string chunks); empty for anything else.
QByteArray content(const QByteArray &bytes);

// The bytes a Base64 text encodes. Line breaks and other white space are skipped and the
// closing "=" padding may be missing; a text with any other foreign character gives an
// empty result, which is how a binary file ends here quickly.
QByteArray decodeBase64(const QByteArray &text);

} // namespace SignedEnvelope
