#include "browser/SignedEnvelope.h"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>

#include <array>
#include <climits>
#include <memory>

namespace SignedEnvelope {

namespace {

struct ContentInfoDeleter {
    void operator()(CMS_ContentInfo *cms) const { CMS_ContentInfo_free(cms); }
};
using ContentInfo = std::unique_ptr<CMS_ContentInfo, ContentInfoDeleter>;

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
    OpenSslErrorScope errors;
    const auto *cursor = reinterpret_cast<const unsigned char *>(bytes.constData());
    ContentInfo cms(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(bytes.size())));
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return QByteArray();
    ASN1_OCTET_STRING **inner = CMS_get0_content(cms.get());
    if (!inner || !*inner)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(*inner)),
                      ASN1_STRING_length(*inner));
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
