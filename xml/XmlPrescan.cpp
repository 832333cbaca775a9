/*
 * Scans a document's bytes ahead of libxml2 with a byte-driven state machine, refusing start tags
 * with too many quoted values and internal subsets that run too long. The constructor decides how
 * bytes reach the machine: as they are, or through a libxml2 converter from offset m_decodeFrom
 * on. scanTo feeds raw bytes up to that offset and leaves the rest to decodeTo, which feeds the
 * converter's output. feed skips bytes that cannot change the current state and passes the others
 * to step, which moves between states and calls refuse. All state persists between scanTo calls,
 * so calls with growing ends carry one scan forward.
 */
#include "xml/XmlPrescan.h"

#include "xml/LibXmlHandles.h"
#include "xml/XmlLimits.h"

#include <QRegularExpression>

#include <libxml/encoding.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>

namespace {

using LibXmlHandles::BufferPtr;
using LibXmlHandles::EncodingHandlerPtr;

// Text to decode is handed to the converter this much at a time.
constexpr qsizetype kPiece = 64 * 1024;
// The XML declaration, when there is one, lies within the text's first bytes.
constexpr qsizetype kHead = 1024;

// The encoding the XML declaration at the start of `head` names, and where the closing quote
// of that name ends: libxml2 reads what follows through the converter for it.
struct Declared {
    QByteArray name;
    qsizetype end = 0;
};

// Only a head beginning exactly with "<?xml" is searched, up to its "?>" or to its end. For the
// head <?xml version="1.0" encoding='latin1'?> the name is "latin1" and end is 37, just past the
// closing quote.
Declared declaredEncoding(const QByteArray &head)
{
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype close = head.indexOf("?>");
    // Latin-1 maps each byte to one character, so capturedEnd is also a byte offset into head.
    const QString declaration = QString::fromLatin1(close < 0 ? head : head.left(close));
    static const QRegularExpression kEncoding(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
    const QRegularExpressionMatch match = kEncoding.match(declaration);
    if (!match.hasMatch())
        return {};
    return {match.captured(2).toLatin1(), match.capturedEnd(0)};
}

// Names libxml2 reads without any converter: UTF-8 itself, and UTF-16 named over text that
// turned out to keep ASCII as it is.
bool readAsItIs(const QByteArray &name)
{
    // The comparison ignores case, so "UTF-8" and "Utf16" read as they are too.
    const QByteArray lower = name.toLower();
    return lower == "utf-8" || lower == "utf8" || lower == "utf-16" || lower == "utf16";
}

// Decodes the head of a text with `handler`, for the declaration it may hold.
QByteArray decodedHead(xmlCharEncodingHandler *handler, const QByteArray &bytes)
{
    // At most kHead bytes are converted. If a buffer cannot be made or filled the result is empty,
    // and no declaration is found.
    const BufferPtr in(xmlBufferCreate());
    const BufferPtr out(xmlBufferCreate());
    if (!in || !out
        || xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar *>(bytes.constData()),
                        static_cast<int>(std::min(bytes.size(), kHead))) != 0)
        return QByteArray();
    xmlCharEncInFunc(handler, out.get(), in.get());
    return QByteArray(reinterpret_cast<const char *>(xmlBufferContent(out.get())), xmlBufferLength(out.get()));
}

} // namespace

// libxml2 detects the encoding from at most the first four bytes. UTF-16, UCS-4 and EBCDIC send
// the whole text through a converter from byte 0. Otherwise the bytes are scanned as they are, and
// only a declared encoding other than UTF-8 or UTF-16 moves the converter in after the encoding's
// name.
XmlPrescan::XmlPrescan(const QByteArray &bytes)
    : m_text(bytes)
{
    const int detected = xmlDetectCharEncoding(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                               static_cast<int>(std::min<qsizetype>(bytes.size(), 4)));
    switch (detected) {
    case XML_CHAR_ENCODING_UTF16LE:
    case XML_CHAR_ENCODING_UTF16BE:
    case XML_CHAR_ENCODING_UCS4LE:
    case XML_CHAR_ENCODING_UCS4BE:
    case XML_CHAR_ENCODING_UCS4_2143:
    case XML_CHAR_ENCODING_UCS4_3412:
    case XML_CHAR_ENCODING_EBCDIC:
        decodeFrom(0, QByteArray(), detected);
        return;
    default:
        break;
    }
    // Starting m_scanned past a UTF-8 byte-order mark keeps those three bytes out of the state
    // machine.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    m_scanned = start;
    const Declared declared = declaredEncoding(bytes.mid(start, kHead));
    // The declaration is read as it is written, and the text after the encoding's name
    // through the converter for that encoding.
    if (!declared.name.isEmpty() && !readAsItIs(declared.name))
        decodeFrom(start + declared.end, declared.name, XML_CHAR_ENCODING_NONE);
}

// end is clamped to the text's size, and an end at or below m_scanned does nothing. Example: with
// m_decodeFrom 37, m_scanned 3 and end 100, bytes 3 to 36 are fed directly and decodeTo(100)
// handles the rest. A scan finished by a NUL byte still answers true.
bool XmlPrescan::scanTo(qsizetype end)
{
    end = std::min(end, m_text.size());
    if (!finished() && m_scanned < end) {
        const qsizetype direct = m_decodeFrom < 0 ? end : std::min(end, m_decodeFrom);
        if (m_scanned < direct) {
            feed(m_text.constData() + m_scanned, direct - m_scanned);
            m_scanned = direct;
        }
        if (m_decodeFrom >= 0 && m_scanned < end)
            decodeTo(end);
    }
    return m_refusal.isEmpty();
}

// For a detected encoding the head is decoded once to read its declaration. EBCDIC switches to the
// declared code page. Any other detected encoding is refused when the declared name resolves to a
// different handler pointer, except for a UTF-16 name over UTF-16 text.
void XmlPrescan::decodeFrom(qsizetype from, const QByteArray &encoding, int detected)
{
    m_decodeFrom = from;
    const auto detectedEncoding = static_cast<xmlCharEncoding>(detected);
    m_handler.reset(encoding.isEmpty() ? xmlGetCharEncodingHandler(detectedEncoding)
                                       : xmlFindCharEncodingHandler(encoding.constData()));
    if (encoding.isEmpty()) {
        // Text libxml2 recognised by its first bytes may still declare its encoding: EBCDIC
        // declares which of its code pages it is written in, and libxml2 takes any other
        // name it meets as a change of converter after the first few characters.
        const EncodingHandlerPtr headHandler(xmlGetCharEncodingHandler(detectedEncoding));
        QByteArray head = headHandler ? decodedHead(headHandler.get(), m_text) : QByteArray();
        if (head.startsWith("\xEF\xBB\xBF"))
            head.remove(0, 3);
        const QByteArray name = declaredEncoding(head).name;
        if (detectedEncoding == XML_CHAR_ENCODING_EBCDIC) {
            if (!name.isEmpty())
                m_handler.reset(xmlFindCharEncodingHandler(name.constData()));
        } else if (!name.isEmpty()) {
            const QByteArray lower = name.toLower();
            const bool utf16 = detectedEncoding == XML_CHAR_ENCODING_UTF16LE || detectedEncoding == XML_CHAR_ENCODING_UTF16BE;
            const EncodingHandlerPtr named(xmlFindCharEncodingHandler(name.constData()));
            // For example, text detected as UTF-16LE that declares ISO-8859-1 is refused here.
            if (!(utf16 && (lower == "utf-16" || lower == "utf16")) && named.get() != m_handler.get()) {
                refuse(XmlLimits::declaredEncodingDiffers());
                return;
            }
        }
    }
    m_undecoded.reset(xmlBufferCreate());
    m_decoded.reset(xmlBufferCreate());
    // Without a converter libxml2 cannot read the text either, and refuses it.
    m_decodingEnded = !m_handler || !m_undecoded || !m_decoded;
}

// The text goes to the converter in pieces of at most 64 KiB: for 150000 bytes, that is 65536,
// 65536 and 18928. Each piece's output is fed and then emptied from m_decoded. A negative result
// from the converter ends decoding for good.
void XmlPrescan::decodeTo(qsizetype end)
{
    while (!m_decodingEnded && !finished() && m_scanned < end) {
        const int piece = static_cast<int>(std::min(kPiece, end - m_scanned));
        if (xmlBufferAdd(m_undecoded.get(), reinterpret_cast<const xmlChar *>(m_text.constData() + m_scanned), piece) != 0) {
            m_decodingEnded = true;
            break;
        }
        m_scanned += piece;
        const int converted = xmlCharEncInFunc(m_handler.get(), m_decoded.get(), m_undecoded.get());
        feed(reinterpret_cast<const char *>(xmlBufferContent(m_decoded.get())), xmlBufferLength(m_decoded.get()));
        xmlBufferEmpty(m_decoded.get());
        m_decodingEnded = converted < 0;
    }
    // m_scanned reaches end even when decoding stopped early, so later calls do not hand the same
    // bytes back.
    m_scanned = std::max(m_scanned, end);
}

// The table is built once. A true entry is a byte that step must see in that state, and any other
// byte cannot change it. States that decide on whatever byte comes next, such as Lt, stop on every
// byte.
const std::array<bool, 256> &XmlPrescan::stopsOf(State state)
{
    using Stops = std::array<std::array<bool, 256>, static_cast<std::size_t>(State::Finished) + 1>;
    static const Stops kStops = [] {
        Stops stops{};
        for (std::array<bool, 256> &state : stops) {
            // Line ends are counted, and a NUL byte ends the text, in every state.
            state['\n'] = true;
            state[0] = true;
        }
        auto stop = [&stops](State state, const char *bytes) {
            for (const char *byte = bytes; *byte; ++byte)
                stops[static_cast<std::size_t>(state)][static_cast<unsigned char>(*byte)] = true;
        };
        stop(State::Content, "<");
        stop(State::StartTag, "\"'<>");
        stop(State::Value, "\"'");
        stop(State::EndTag, ">");
        stop(State::DoctypeTail, ">");
        stop(State::Comment, ">");
        stop(State::SubsetComment, ">");
        stop(State::CData, ">");
        stop(State::Instruction, ">");
        stop(State::SubsetInstruction, ">");
        stop(State::Doctype, "\"'[>");
        stop(State::DoctypeLiteral, "\"'");
        stop(State::Subset, "<]");
        stop(State::Declaration, "\"'>");
        stop(State::DeclarationLiteral, "\"'");
        for (State every : {State::Lt, State::LtBang, State::LtBangDash, State::SubsetLt, State::SubsetLtBang,
                            State::SubsetLtBangDash, State::Finished})
            stops[static_cast<std::size_t>(every)].fill(true);
        return stops;
    }();
    return kStops[static_cast<std::size_t>(state)];
}

// The two bytes before a stop byte come from the piece, or from m_tail near its start. If one
// piece ends in "--" and the next begins with ">", then at i 0 both come from m_tail, and the
// comment closes across the join. The table is fetched again after each step because the state may
// have changed.
void XmlPrescan::feed(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    const std::array<bool, 256> *stops = &stopsOf(m_state);
    for (qsizetype i = 0; i < size && !finished(); ++i) {
        if (!(*stops)[bytes[i]])
            continue;
        m_offset = m_base + i;
        m_last = i >= 1 ? data[i - 1] : m_tail[1];
        m_before = i >= 2 ? data[i - 2] : (i == 1 ? m_tail[1] : m_tail[0]);
        if (data[i] == '\n')
            ++m_line;
        step(data[i]);
        stops = &stopsOf(m_state);
    }
    // The last two bytes are kept, so a piece of one byte shifts in just that byte.
    if (size >= 2)
        m_tail = {data[size - 2], data[size - 1]};
    else if (size == 1)
        m_tail = {m_tail[1], data[0]};
    m_base += size;
    // step checks the subset's length only at stop bytes, so a long stretch without any stop byte
    // is caught here once the piece ends.
    if (inSubset() && m_base - m_subsetStart > XmlLimits::kMaxInternalSubsetBytes)
        refuse(XmlLimits::internalSubsetTooLong());
}

void XmlPrescan::enter(State state)
{
    m_state = state;
    // What closes a comment, a CDATA section or an instruction lies after what opened it.
    m_openedAt = m_offset + 1;
}

// Finished stops feed's loop and every later scanTo, so no other refusal follows this one.
void XmlPrescan::refuse(const QString &why)
{
    m_refusal = why;
    m_state = State::Finished;
}

bool XmlPrescan::inSubset() const
{
    switch (m_state) {
    case State::Subset:
    case State::SubsetLt:
    case State::SubsetLtBang:
    case State::SubsetLtBangDash:
    case State::Declaration:
    case State::DeclarationLiteral:
    case State::SubsetComment:
    case State::SubsetInstruction:
        return true;
    default:
        return false;
    }
}

// A NUL byte ends the scan without a refusal. The subset's length is measured from its "[" at
// every stop byte.
void XmlPrescan::step(char c)
{
    // The parser takes a NUL byte for the end of the text.
    if (c == '\0') {
        m_state = State::Finished;
        return;
    }
    if (inSubset() && m_offset - m_subsetStart > XmlLimits::kMaxInternalSubsetBytes) {
        refuse(XmlLimits::internalSubsetTooLong());
        return;
    }
    switch (m_state) {
    case State::Content:
        if (c == '<') {
            m_tagLine = m_line;
            enter(State::Lt);
        }
        return;
    case State::Lt:
        if (c == '/') {
            enter(State::EndTag);
        } else if (c == '?') {
            enter(State::Instruction);
        } else if (c == '!') {
            enter(State::LtBang);
        } else {
            // Any start tag marks the root as seen, so a later "<!D" no longer opens a document
            // type. The quoted-value count restarts for each tag.
            m_rootSeen = true;
            m_values = 0;
            enter(State::StartTag);
            // The byte after "<" is stepped again in StartTag, so "<>" returns straight to
            // Content.
            step(c);
        }
        return;
    case State::LtBang:
        if (c == '-')
            enter(State::LtBangDash);
        else if (c == '[')
            enter(State::CData);
        else if (c == 'D' && !m_rootSeen)
            enter(State::Doctype);
        else
            enter(State::Content);
        return;
    case State::LtBangDash:
        enter(c == '-' ? State::Comment : State::Content);
        return;
    case State::StartTag:
        if (c == '"' || c == '\'') {
            // Each opening quote counts as one value: <a x='1' y="2"> counts 2. The refusal comes
            // at the value after the limit, and it names the line of the tag's "<".
            if (++m_values > XmlLimits::kMaxAttributes) {
                refuse(XmlLimits::tooManyAttributes(m_tagLine));
                return;
            }
            m_quote = c;
            enter(State::Value);
        } else if (c == '>') {
            enter(State::Content);
        } else if (c == '<') {
            m_tagLine = m_line;
            enter(State::Lt);
        }
        return;
    case State::Value:
        if (c == m_quote)
            enter(State::StartTag);
        return;
    case State::EndTag:
    case State::DoctypeTail:
        if (c == '>')
            enter(State::Content);
        return;
    case State::Comment:
    case State::SubsetComment:
        if (closes('-', '-', c))
            enter(m_state == State::Comment ? State::Content : State::Subset);
        return;
    case State::CData:
        if (closes(']', ']', c))
            enter(State::Content);
        return;
    case State::Instruction:
    case State::SubsetInstruction:
        if (c == '>' && m_last == '?' && m_offset - 1 >= m_openedAt)
            enter(m_state == State::Instruction ? State::Content : State::Subset);
        return;
    case State::Doctype:
        if (c == '"' || c == '\'') {
            m_quote = c;
            enter(State::DoctypeLiteral);
        } else if (c == '[') {
            // m_subsetStart is the offset of "[", which feed and step measure the subset's length
            // from.
            m_subsetStart = m_offset;
            enter(State::Subset);
        } else if (c == '>') {
            enter(State::Content);
        }
        return;
    case State::DoctypeLiteral:
        if (c == m_quote)
            enter(State::Doctype);
        return;
    case State::Subset:
        if (c == '<')
            enter(State::SubsetLt);
        else if (c == ']')
            enter(State::DoctypeTail);
        return;
    case State::SubsetLt:
        if (c == '!')
            enter(State::SubsetLtBang);
        else if (c == '?')
            enter(State::SubsetInstruction);
        else
            enter(State::Subset);
        return;
    case State::SubsetLtBang:
        // In the subset, "<!" not followed by "--" is read as a declaration. "<!-x" counts as one
        // too, so its quotes still pair up.
        enter(c == '-' ? State::SubsetLtBangDash : State::Declaration);
        return;
    case State::SubsetLtBangDash:
        enter(c == '-' ? State::SubsetComment : State::Declaration);
        return;
    case State::Declaration:
        if (c == '"' || c == '\'') {
            m_quote = c;
            enter(State::DeclarationLiteral);
        } else if (c == '>') {
            enter(State::Subset);
        }
        return;
    case State::DeclarationLiteral:
        if (c == m_quote)
            enter(State::Declaration);
        return;
    case State::Finished:
        return;
    }
}
