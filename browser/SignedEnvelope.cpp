#include "browser/SignedEnvelope.h"

#include <openssl/asn1.h>
#include <openssl/err.h>

#include <array>
#include <climits>
#include <cstring>
#include <optional>

namespace SignedEnvelope {

namespace {

// A failed decode leaves its reasons on this thread's OpenSSL error queue; nobody reads
// them, so they are dropped before they pile up on the import thread.
class OpenSslErrorScope
{
public:
    OpenSslErrorScope() = default;
    ~OpenSslErrorScope() { ERR_clear_error(); }
    OpenSslErrorScope(const OpenSslErrorScope &) = delete;
    OpenSslErrorScope &operator=(const OpenSslErrorScope &) = delete;
};

// One BER element's header, as the cursor below reads it.
struct Element {
    int tag = 0;
    int cls = 0;
    bool constructed = false;
    bool indefinite = false;
    const unsigned char *content = nullptr;
    const unsigned char *end = nullptr; // for an indefinite length: the end of what holds it
};

// Walks BER (DER included) element by element inside one constructed element, or inside the
// whole input, reading nothing but tags and lengths. Taking the content out this way skips
// decoding the certificates, which costs far more than everything else an envelope needs.
// Every length is checked against what holds it; nesting is bounded, so a hostile file can
// neither read past its end nor exhaust the stack.
class BerCursor
{
public:
    BerCursor(const unsigned char *begin, const unsigned char *limit, bool indefinite, int depth)
        : m_p(begin), m_limit(limit), m_indefinite(indefinite), m_depth(depth)
    {
    }

    // No element follows: the end of a definite length, or the end-of-contents octets.
    bool atEnd() const
    {
        if (!m_indefinite)
            return m_p == m_limit;
        return m_limit - m_p >= 2 && m_p[0] == 0 && m_p[1] == 0;
    }

    // Reads the next element's header; the cursor then stands at its content.
    bool header(Element &element)
    {
        if (atEnd() || m_p >= m_limit)
            return false;
        const unsigned char *q = m_p;
        long length = 0;
        const int flags = ASN1_get_object(&q, &length, &element.tag, &element.cls, m_limit - m_p);
        if (flags & 0x80)
            return false;
        element.constructed = flags & V_ASN1_CONSTRUCTED;
        element.indefinite = flags & 1;
        element.content = q;
        element.end = element.indefinite ? m_limit : q + length;
        if (length < 0 || element.end > m_limit)
            return false;
        m_p = q;
        return true;
    }

    bool is(const Element &element, int cls, int tag, bool constructed) const
    {
        return element.cls == cls && element.tag == tag && element.constructed == constructed;
    }

    // The cursor over a constructed element's content.
    std::optional<BerCursor> inside(const Element &element) const
    {
        if (!element.constructed || m_depth >= kMaxDepth)
            return std::nullopt;
        return BerCursor(element.content, element.end, element.indefinite, m_depth + 1);
    }

    // Moves past the element whose header was read last. With `inner` (its content's cursor),
    // that content must have been read to its very end.
    bool pass(const Element &element, const BerCursor *inner = nullptr)
    {
        if (inner && !inner->atEnd())
            return false;
        if (!element.indefinite) {
            m_p = element.end;
            return true;
        }
        if (inner) {
            m_p = inner->m_p + 2;
            return true;
        }
        std::optional<BerCursor> content = inside(element);
        if (!content)
            return false;
        while (!content->atEnd()) {
            Element child;
            if (!content->header(child) || !content->pass(child))
                return false;
        }
        m_p = content->m_p + 2;
        return true;
    }

private:
    // Signed data nests a few levels deep; chunked content at most a few more.
    static constexpr int kMaxDepth = 32;

    const unsigned char *m_p;
    const unsigned char *m_limit;
    bool m_indefinite;
    int m_depth;
};

// The bytes of an OCTET STRING, primitive or built from chunks (themselves perhaps chunked).
bool appendOctets(BerCursor &cursor, const Element &string, QByteArray &out)
{
    if (!cursor.is(string, V_ASN1_UNIVERSAL, V_ASN1_OCTET_STRING, string.constructed))
        return false;
    if (!string.constructed) {
        out.append(reinterpret_cast<const char *>(string.content), string.end - string.content);
        return cursor.pass(string);
    }
    std::optional<BerCursor> chunks = cursor.inside(string);
    if (!chunks)
        return false;
    while (!chunks->atEnd()) {
        Element chunk;
        if (!chunks->header(chunk) || !appendOctets(*chunks, chunk, out))
            return false;
    }
    return cursor.pass(string, &*chunks);
}

// DER of the object identifier 1.2.840.113549.1.7.2, signed data.
constexpr unsigned char kSignedDataOid[] = {0x2a, 0x86, 0x48, 0x86, 0xf7, 0x0d, 0x01, 0x07, 0x02};

// ContentInfo ::= SEQUENCE { contentType (signed data), [0] EXPLICIT SignedData }
// SignedData ::= SEQUENCE { version, digestAlgorithms SET, encapContentInfo,
//                           [0] certificates OPTIONAL, [1] crls OPTIONAL, signerInfos SET }
// encapContentInfo ::= SEQUENCE { eContentType, [0] EXPLICIT OCTET STRING OPTIONAL }
// Each part must have this shape; what lies inside the sets and the certificates is not read.
std::optional<QByteArray> signedContent(const QByteArray &bytes)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.constData());
    BerCursor input(begin, begin + bytes.size(), false, 0);

    Element contentInfo;
    if (!input.header(contentInfo) || !input.is(contentInfo, V_ASN1_UNIVERSAL, V_ASN1_SEQUENCE, true))
        return std::nullopt;
    std::optional<BerCursor> info = input.inside(contentInfo);
    Element type;
    if (!info || !info->header(type) || !info->is(type, V_ASN1_UNIVERSAL, V_ASN1_OBJECT, false)
        || type.end - type.content != static_cast<long>(sizeof kSignedDataOid)
        || std::memcmp(type.content, kSignedDataOid, sizeof kSignedDataOid) != 0 || !info->pass(type))
        return std::nullopt;
    Element explicitSigned;
    if (!info->header(explicitSigned) || !info->is(explicitSigned, V_ASN1_CONTEXT_SPECIFIC, 0, true))
        return std::nullopt;
    std::optional<BerCursor> wrapper = info->inside(explicitSigned);
    Element signedData;
    if (!wrapper || !wrapper->header(signedData) || !wrapper->is(signedData, V_ASN1_UNIVERSAL, V_ASN1_SEQUENCE, true))
        return std::nullopt;
    std::optional<BerCursor> fields = wrapper->inside(signedData);
    if (!fields)
        return std::nullopt;

    Element field;
    if (!fields->header(field) || !fields->is(field, V_ASN1_UNIVERSAL, V_ASN1_INTEGER, false) || !fields->pass(field))
        return std::nullopt;
    if (!fields->header(field) || !fields->is(field, V_ASN1_UNIVERSAL, V_ASN1_SET, true) || !fields->pass(field))
        return std::nullopt;

    Element encapsulated;
    if (!fields->header(encapsulated) || !fields->is(encapsulated, V_ASN1_UNIVERSAL, V_ASN1_SEQUENCE, true))
        return std::nullopt;
    std::optional<BerCursor> encap = fields->inside(encapsulated);
    if (!encap || !encap->header(field) || !encap->is(field, V_ASN1_UNIVERSAL, V_ASN1_OBJECT, false) || !encap->pass(field))
        return std::nullopt;
    QByteArray content;
    if (!encap->atEnd()) {
        Element explicitContent;
        if (!encap->header(explicitContent) || !encap->is(explicitContent, V_ASN1_CONTEXT_SPECIFIC, 0, true))
            return std::nullopt;
        std::optional<BerCursor> octets = encap->inside(explicitContent);
        Element string;
        if (!octets || !octets->header(string) || !appendOctets(*octets, string, content)
            || !encap->pass(explicitContent, &*octets))
            return std::nullopt;
    }
    if (!fields->pass(encapsulated, &*encap))
        return std::nullopt;

    // The certificates and revocation lists that may follow, then the signers.
    for (int optionalTag = 0; optionalTag <= 1; ++optionalTag) {
        if (fields->atEnd())
            return std::nullopt;
        const BerCursor before = *fields;
        if (!fields->header(field))
            return std::nullopt;
        if (fields->is(field, V_ASN1_CONTEXT_SPECIFIC, optionalTag, true)) {
            if (!fields->pass(field))
                return std::nullopt;
        } else {
            *fields = before;
        }
    }
    if (!fields->header(field) || !fields->is(field, V_ASN1_UNIVERSAL, V_ASN1_SET, true) || !fields->pass(field))
        return std::nullopt;
    if (!wrapper->pass(signedData, &*fields) || !info->pass(explicitSigned, &*wrapper) || !info->atEnd())
        return std::nullopt;
    return content;
}

constexpr signed char kSkip = -1;
constexpr signed char kInvalid = -2;
constexpr signed char kPadding = -3;

constexpr std::array<signed char, 256> makeBase64Table()
{
    std::array<signed char, 256> table{};
    table.fill(kInvalid);
    constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    for (const char blank : {' ', '\t', '\r', '\n', '\f', '\v'})
        table[static_cast<unsigned char>(blank)] = kSkip;
    table[static_cast<unsigned char>('=')] = kPadding;
    return table;
}

constexpr std::array<signed char, 256> kBase64Table = makeBase64Table();

} // namespace

QByteArray content(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > LONG_MAX)
        return QByteArray();
    // ASN1_get_object leaves its complaints on this thread's error queue.
    OpenSslErrorScope errors;
    return signedContent(bytes).value_or(QByteArray());
}

QByteArray decodeBase64(const QByteArray &text)
{
    QByteArray decoded;
    decoded.reserve(text.size() / 4 * 3 + 3);
    quint32 bits = 0;
    int bitCount = 0;
    bool padded = false;
    for (const char c : text) {
        const signed char value = kBase64Table[static_cast<unsigned char>(c)];
        if (value == kSkip)
            continue;
        if (value == kPadding) {
            padded = true;
            continue;
        }
        // Data after the padding, or a character outside the alphabet: not Base64.
        if (value == kInvalid || padded)
            return QByteArray();
        bits = (bits << 6) | static_cast<quint32>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            decoded.append(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
    return decoded;
}

} // namespace SignedEnvelope
