#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds signed envelopes (.p7m) around a content, the way signing tools write them: a
// throwaway key and self-signed certificate are made once per process.
namespace EnvelopeMaker {

enum class Form {
    Pkcs7Der,       // PKCS#7 API, definite lengths
    Pkcs7Streamed,  // PKCS#7 API, streamed: BER with indefinite lengths
    CmsDer,         // CMS API, definite lengths
    CmsStreamed,    // CMS API, streamed: BER with indefinite lengths, content in chunks
    Base64OneLine,  // CMS DER as Base64 on one line
    Base64Lines64,  // streamed BER as Base64 in lines of 64 characters (LF)
    Base64Lines76,  // CMS DER as Base64 in lines of 76 characters (CRLF)
    Base64NoPadding // streamed BER as Base64 in lines of 64, the "=" padding dropped
};

struct NamedForm {
    Form form;
    const char *name;
};
QList<NamedForm> allForms();

QByteArray make(const QByteArray &content, Form form);

// Signed data that carries no content (a detached signature of `content`).
QByteArray detached(const QByteArray &content);

QByteArray base64Lines(const QByteArray &bytes, int lineLength, const QByteArray &lineEnd);

} // namespace EnvelopeMaker
