/*
 * Checks SignedEnvelope::content, which takes the encapsulated bytes out of a signed envelope,
 * against OpenSSL's full CMS decoder and against hand-built DER. tlv builds single elements, and
 * Parts with signedData assemble a signed-data structure whose pieces a test can replace one at a
 * time. referenceContent gives OpenSSL's answer for comparison. The tests cover every envelope
 * form, truncation at every length, single-byte damage, the shape rules of the structure, and
 * nesting deep enough to exhaust a recursive walk.
 */
#include "browser/SignedEnvelope.h"

#include "tests/support/EnvelopeMaker.h"
#include "tests/support/InvoiceBuilder.h"

#include <openssl/cms.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using EnvelopeMaker::Form;

// One DER element: tag, length, content.
QByteArray tlv(unsigned char tag, const QByteArray &content)
{
    // Lengths below 128 take a single byte, so content of 4 bytes gets 0x04. Longer lengths take a
    // count byte with the high bit set followed by the big-endian length, so 300 bytes get 0x82
    // 0x01 0x2C.
    QByteArray element(1, static_cast<char>(tag));
    const qsizetype length = content.size();
    if (length < 0x80) {
        element.append(static_cast<char>(length));
    } else {
        QByteArray digits;
        // Peels the length off one byte at a time from the low end and prepends each byte, which
        // leaves the digits big-endian with no leading zero byte.
        for (qsizetype rest = length; rest > 0; rest >>= 8)
            digits.prepend(static_cast<char>(rest & 0xff));
        element.append(static_cast<char>(0x80 | digits.size()));
        element.append(digits);
    }
    return element + content;
}

const QByteArray kSignedDataOid = QByteArray::fromHex("2a864886f70d010702");
const QByteArray kEnvelopedDataOid = QByteArray::fromHex("2a864886f70d010703");
const QByteArray kDataOid = QByteArray::fromHex("2a864886f70d010701");

// The defaults form a complete signed data holding "ciao". Each field is one piece that a test
// replaces to build a variant.
struct Parts {
    QByteArray outerOid = kSignedDataOid;
    QByteArray encapsulated = tlv(0x30, tlv(0x06, kDataOid) + tlv(0xa0, tlv(0x04, "ciao")));
    QByteArray afterEncapsulated = tlv(0xa0, tlv(0x30, "certificato")) + tlv(0xa1, QByteArray()) + tlv(0x31, QByteArray());
};

QByteArray signedData(const Parts &parts)
{
    // The fields in order: a version integer, a one-element algorithm set, the encapsulated part,
    // and the parts after it.
    const QByteArray fields = tlv(0x02, "\x01") + tlv(0x31, tlv(0x30, tlv(0x06, QByteArray::fromHex("608648016503040201"))))
        + parts.encapsulated + parts.afterEncapsulated;
    return tlv(0x30, tlv(0x06, parts.outerOid) + tlv(0xa0, tlv(0x30, fields)));
}

// What OpenSSL's full decoder takes out of the same bytes.
QByteArray referenceContent(const QByteArray &bytes)
{
    // d2i_CMS_ContentInfo moves the cursor as it reads and returns null on failure, which gives
    // empty bytes just as a missing content pointer does for a detached envelope.
    const auto *cursor = reinterpret_cast<const unsigned char *>(bytes.constData());
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
        d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(bytes.size())), CMS_ContentInfo_free);
    if (!cms)
        return QByteArray();
    ASN1_OCTET_STRING **inner = CMS_get0_content(cms.get());
    if (!inner || !*inner)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(*inner)), ASN1_STRING_length(*inner));
}

TEST(SignedEnvelopeTest, SameContentAsTheFullDecoderInEveryForm)
{
    InvoiceBuilder::Invoice invoice;
    // 400 lines make the XML long enough that the streamed forms split it into several chunks.
    invoice.lines = 400; // long enough for streaming signers to cut the content in chunks
    const QByteArray xml = InvoiceBuilder::xml(invoice);
    for (const Form form : {Form::Pkcs7Der, Form::Pkcs7Streamed, Form::CmsDer, Form::CmsStreamed}) {
        SCOPED_TRACE(static_cast<int>(form));
        const QByteArray envelope = EnvelopeMaker::make(xml, form);
        // Both the extractor and OpenSSL must give exactly the XML, so they agree on every form.
        EXPECT_EQ(SignedEnvelope::content(envelope), xml);
        EXPECT_EQ(referenceContent(envelope), xml);
    }
    // A detached envelope holds no content, and the extractor gives empty bytes.
    EXPECT_EQ(SignedEnvelope::content(EnvelopeMaker::detached(xml)), QByteArray());
}

// A file cut short anywhere gives nothing, whatever form it had.
TEST(SignedEnvelopeTest, EveryTruncationGivesNothing)
{
    const QByteArray xml = InvoiceBuilder::xml({});
    for (const Form form : {Form::Pkcs7Der, Form::Pkcs7Streamed, Form::CmsDer, Form::CmsStreamed}) {
        SCOPED_TRACE(static_cast<int>(form));
        const QByteArray envelope = EnvelopeMaker::make(xml, form);
        // Every prefix from zero bytes up to one byte short of the whole envelope is tried, and
        // the first prefix that gives anything stops the test.
        for (qsizetype size = 0; size < envelope.size(); ++size)
            ASSERT_EQ(SignedEnvelope::content(envelope.left(size)), QByteArray()) << size;
    }
}

// Damaged bytes never crash the walk; whatever comes out lies within the file.
TEST(SignedEnvelopeTest, DamagedBytesAreSurvived)
{
    const QByteArray envelope = EnvelopeMaker::make(InvoiceBuilder::xml({}), Form::CmsStreamed);
    for (qsizetype at = 0; at < envelope.size(); ++at) {
        // Each byte is XORed in turn with 0x01, 0x80 and 0xFF, flipping the low bit, the high bit
        // and all eight bits.
        for (const char mask : {'\x01', '\x80', '\xff'}) {
            QByteArray damaged = envelope;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            // The only check is that the output is never longer than the input; any content the
            // walk returns, empty included, passes.
            EXPECT_LE(SignedEnvelope::content(damaged).size(), damaged.size());
        }
    }
}

TEST(SignedEnvelopeTest, ShapeOfTheSignedData)
{
    Parts whole;
    // The default parts give the plain, single-chunk content.
    EXPECT_EQ(SignedEnvelope::content(signedData(whole)), QByteArray("ciao"));

    Parts chunked;
    // The content split as chunk "ci" followed by a nested group of chunks "a" and "o"; joined
    // depth-first, they must give "ciao" again.
    chunked.encapsulated = tlv(0x30, tlv(0x06, kDataOid) + tlv(0xa0, tlv(0x24, tlv(0x04, "ci") + tlv(0x24, tlv(0x04, "a") + tlv(0x04, "o")))));
    EXPECT_EQ(SignedEnvelope::content(signedData(chunked)), QByteArray("ciao"));

    Parts bare;
    // With only the final set after the encapsulated part, and no certificates or revocation
    // lists, the envelope is still accepted.
    bare.afterEncapsulated = tlv(0x31, QByteArray());
    EXPECT_EQ(SignedEnvelope::content(signedData(bare)), QByteArray("ciao"));

    // Each variant changes one piece of the default parts, and each must give empty bytes.
    const struct {
        const char *what;
        Parts parts;
    } refused[] = {
        {"enveloped, not signed", [] { Parts p; p.outerOid = kEnvelopedDataOid; return p; }()},
        {"no signers", [] { Parts p; p.afterEncapsulated = tlv(0xa0, QByteArray()); return p; }()},
        {"something after the signers", [] { Parts p; p.afterEncapsulated += tlv(0x05, QByteArray()); return p; }()},
        {"content not an octet string", [] {
             Parts p;
             p.encapsulated = tlv(0x30, tlv(0x06, kDataOid) + tlv(0xa0, tlv(0x0c, "ciao")));
             return p;
         }()},
        {"no content", [] { Parts p; p.encapsulated = tlv(0x30, tlv(0x06, kDataOid)); return p; }()},
    };
    for (const auto &c : refused)
        EXPECT_EQ(SignedEnvelope::content(signedData(c.parts)), QByteArray()) << c.what;
}

// Nesting without end, as a hostile file could write it, is refused without exhausting the stack.
TEST(SignedEnvelopeTest, EndlessNestingIsRefused)
{
    // 200000 repetitions of the same two-byte opener, 400000 bytes in all, each opening a further
    // level with no end.
    QByteArray sequences;
    for (int i = 0; i < 200000; ++i)
        sequences += QByteArray::fromHex("3080");
    EXPECT_EQ(SignedEnvelope::content(sequences), QByteArray());

    // A valid opening down to the encapsulated content, followed by 200000 chunk openers, so the
    // depth lies inside the content.
    QByteArray chunks = QByteArray::fromHex("3080") + tlv(0x06, kSignedDataOid) + QByteArray::fromHex("a0803080")
        + tlv(0x02, "\x01") + tlv(0x31, QByteArray()) + QByteArray::fromHex("3080") + tlv(0x06, kDataOid)
        + QByteArray::fromHex("a080");
    for (int i = 0; i < 200000; ++i)
        chunks += QByteArray::fromHex("2480");
    EXPECT_EQ(SignedEnvelope::content(chunks), QByteArray());

    // The encapsulated content is complete here, and the 200000 openers come where the
    // certificates would be.
    QByteArray certificates = QByteArray::fromHex("3080") + tlv(0x06, kSignedDataOid) + QByteArray::fromHex("a0803080")
        + tlv(0x02, "\x01") + tlv(0x31, QByteArray()) + tlv(0x30, tlv(0x06, kDataOid)) + QByteArray::fromHex("a080");
    for (int i = 0; i < 200000; ++i)
        certificates += QByteArray::fromHex("3080");
    EXPECT_EQ(SignedEnvelope::content(certificates), QByteArray());
}

} // namespace
