/*
 * Signs a content with OpenSSL's PKCS#7 or CMS API and serialises the result either in one go with
 * definite lengths or streamed; some forms are then wrapped as Base64 text. Every signing uses the
 * one key and certificate that signer() makes on first use. OpenSSL objects are held in unique_ptr
 * aliases whose deleters call the matching free functions, and memory BIOs carry the bytes in and
 * out. Failures inside the helpers are recorded with gtest expectations, so a test fails but the
 * function still returns.
 */
#include "tests/support/EnvelopeMaker.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <memory>

namespace EnvelopeMaker {

namespace {

template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Pkcs7 = std::unique_ptr<PKCS7, Deleter<PKCS7, PKCS7_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Deleter<CMS_ContentInfo, CMS_ContentInfo_free>>;

struct Signer {
    Key key;
    Cert cert;
};

Signer makeSigner()
{
    Signer signer;
    signer.key.reset(EVP_EC_gen("P-256"));
    signer.cert.reset(X509_new());
    X509 *cert = signer.cert.get();
    // The X509 version number is zero-based: 2 makes a version 3 certificate.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from the moment it is made until 3600 seconds later.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("Firmatario di prova"),
                               -1, -1, 0);
    // The issuer is the subject itself, and the certificate is signed below with its own key, so
    // it is self-signed.
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, signer.key.get());
    X509_sign(cert, signer.key.get(), EVP_sha256());
    return signer;
}

const Signer &signer()
{
    // Made on first use and kept for the life of the process; C++ runs the initialisation once
    // even if threads reach it together.
    static const Signer instance = makeSigner();
    return instance;
}

Bio memoryOf(const QByteArray &bytes)
{
    // The memory BIO reads the bytes in place, without a copy, so bytes must outlive it; each
    // caller here frees it before returning.
    return Bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

QByteArray drain(BIO *out)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(out, &data);
    // Copies out of the BIO's buffer, so the result stays valid after the BIO is freed.
    return QByteArray(data, static_cast<qsizetype>(size));
}

QByteArray signPkcs7(const QByteArray &content, bool streamed)
{
    // PKCS7_BINARY keeps the content bytes as they are, instead of turning line ends into CRLF.
    const int flags = PKCS7_BINARY | (streamed ? PKCS7_STREAM : 0);
    Bio in = memoryOf(content);
    Pkcs7 p7(PKCS7_sign(signer().cert.get(), signer().key.get(), nullptr, in.get(), flags));
    EXPECT_TRUE(p7);
    Bio out(BIO_new(BIO_s_mem()));
    if (streamed) {
        // In streaming mode the content is read and signed while the structure is written, so it
        // is handed over again through a fresh BIO starting at its first byte.
        Bio again = memoryOf(content);
        EXPECT_EQ(i2d_PKCS7_bio_stream(out.get(), p7.get(), again.get(), flags), 1);
    } else {
        EXPECT_EQ(i2d_PKCS7_bio(out.get(), p7.get()), 1);
    }
    return drain(out.get());
}

QByteArray signCms(const QByteArray &content, unsigned int extraFlags)
{
    const unsigned int flags = CMS_BINARY | extraFlags;
    Bio in = memoryOf(content);
    Cms cms(CMS_sign(signer().cert.get(), signer().key.get(), nullptr, in.get(), flags));
    EXPECT_TRUE(cms);
    Bio out(BIO_new(BIO_s_mem()));
    // The flag itself chooses streaming, so callers select it through extraFlags.
    if (flags & CMS_STREAM) {
        Bio again = memoryOf(content);
        EXPECT_EQ(i2d_CMS_bio_stream(out.get(), cms.get(), again.get(), flags), 1);
    } else {
        EXPECT_EQ(i2d_CMS_bio(out.get(), cms.get()), 1);
    }
    return drain(out.get());
}

} // namespace

QList<NamedForm> allForms()
{
    return {{Form::Pkcs7Der, "Pkcs7Der"},           {Form::Pkcs7Streamed, "Pkcs7Streamed"},
            {Form::CmsDer, "CmsDer"},               {Form::CmsStreamed, "CmsStreamed"},
            {Form::Base64OneLine, "Base64OneLine"}, {Form::Base64Lines64, "Base64Lines64"},
            {Form::Base64Lines76, "Base64Lines76"}, {Form::Base64NoPadding, "Base64NoPadding"}};
}

QByteArray base64Lines(const QByteArray &bytes, int lineLength, const QByteArray &lineEnd)
{
    const QByteArray text = bytes.toBase64();
    QByteArray lines;
    // Every line, the last one included, ends with lineEnd: 100 Base64 characters at 64 per line
    // give a line of 64 and a line of 36. Empty input gives empty text.
    for (qsizetype at = 0; at < text.size(); at += lineLength)
        lines += text.mid(at, lineLength) + lineEnd;
    return lines;
}

QByteArray make(const QByteArray &content, Form form)
{
    switch (form) {
    case Form::Pkcs7Der:
        return signPkcs7(content, false);
    case Form::Pkcs7Streamed:
        return signPkcs7(content, true);
    case Form::CmsDer:
        return signCms(content, 0);
    case Form::CmsStreamed:
        return signCms(content, CMS_STREAM);
    case Form::Base64OneLine:
        return make(content, Form::CmsDer).toBase64();
    case Form::Base64Lines64:
        return base64Lines(make(content, Form::CmsStreamed), 64, "\n");
    case Form::Base64Lines76:
        return base64Lines(make(content, Form::CmsDer), 76, "\r\n");
    case Form::Base64NoPadding: {
        // The signature's length varies from one signing to the next, and so does whether
        // the Base64 text needs padding at all: sign again until it does.
        QByteArray envelope = make(content, Form::CmsStreamed);
        // Base64 pads when the byte count leaves a remainder when divided by 3: one extra byte
        // gives "==", two give "=". A length divisible by 3 has nothing to drop, so up to 50 more
        // signings look for one that does.
        for (int attempt = 0; attempt < 50 && envelope.size() % 3 == 0; ++attempt)
            envelope = make(content, Form::CmsStreamed);
        EXPECT_NE(envelope.size() % 3, 0) << "no envelope length needing padding came up";
        // In Base64, '=' only appears as padding, so removing every one leaves the data characters
        // intact.
        return base64Lines(envelope, 64, "\n").replace('=', "");
    }
    }
    // Reached only for a value outside the enumeration.
    return QByteArray();
}

QByteArray detached(const QByteArray &content)
{
    // CMS_DETACHED leaves the content out of the signed data; without CMS_STREAM this takes the
    // definite-length path.
    return signCms(content, CMS_DETACHED);
}

} // namespace EnvelopeMaker
