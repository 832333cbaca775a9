#include "xml/XmlPrescan.h"

#include "xml/LibXmlHandles.h"
#include "xml/XmlLimits.h"

#include <QRegularExpression>

#include <libxml/encoding.h>
#include <libxml/tree.h>

#include <algorithm>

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

Declared declaredEncoding(const QByteArray &head)
{
    if (!head.startsWith("<?xml"))
        return {};
    const qsizetype close = head.indexOf("?>");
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
    const QByteArray lower = name.toLower();
    return lower == "utf-8" || lower == "utf8" || lower == "utf-16" || lower == "utf16";
}

// Decodes `size` bytes with `handler` into UTF-8, handing each decoded piece to `sink` while
// it answers true. It stops where the converter meets bytes it cannot decode: so does the
// parser.
template <typename Sink>
void decode(xmlCharEncodingHandler *handler, const char *data, qsizetype size, Sink sink)
{
    const BufferPtr in(xmlBufferCreate());
    const BufferPtr out(xmlBufferCreate());
    if (!in || !out)
        return;
    for (qsizetype at = 0; at < size;) {
        const int piece = static_cast<int>(std::min(kPiece, size - at));
        if (xmlBufferAdd(in.get(), reinterpret_cast<const xmlChar *>(data + at), piece) != 0)
            return;
        at += piece;
        const int converted = xmlCharEncInFunc(handler, out.get(), in.get());
        const bool more = sink(reinterpret_cast<const char *>(xmlBufferContent(out.get())), xmlBufferLength(out.get()));
        xmlBufferEmpty(out.get());
        if (!more || converted < 0)
            return;
    }
}

} // namespace

QString XmlPrescan::refusal(const QByteArray &bytes)
{
    XmlPrescan scan;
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
        scan.feedDecoded(bytes, 0, QByteArray(), detected);
        return scan.m_refusal;
    default:
        break;
    }
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const Declared declared = declaredEncoding(bytes.mid(start, kHead));
    if (declared.name.isEmpty() || readAsItIs(declared.name)) {
        scan.feed(bytes.constData() + start, bytes.size() - start);
        return scan.m_refusal;
    }
    // The declaration is read as it is written, and the text after the encoding's name
    // through the converter for that encoding.
    scan.feed(bytes.constData() + start, declared.end);
    scan.feedDecoded(bytes, start + declared.end, declared.name, XML_CHAR_ENCODING_NONE);
    return scan.m_refusal;
}

void XmlPrescan::feedDecoded(const QByteArray &bytes, qsizetype from, const QByteArray &encoding, int detected)
{
    const auto detectedEncoding = static_cast<xmlCharEncoding>(detected);
    EncodingHandlerPtr handler(encoding.isEmpty() ? xmlGetCharEncodingHandler(detectedEncoding)
                                                  : xmlFindCharEncodingHandler(encoding.constData()));
    if (encoding.isEmpty()) {
        // Text libxml2 recognised by its first bytes may still declare its encoding: EBCDIC
        // declares which of its code pages it is written in, and libxml2 takes any other
        // name it meets as a change of converter after the first few characters.
        QByteArray head;
        const EncodingHandlerPtr headHandler(xmlGetCharEncodingHandler(detectedEncoding));
        if (headHandler) {
            decode(headHandler.get(), bytes.constData(), std::min(bytes.size(), kHead), [&head](const char *data, int size) {
                head.append(data, size);
                return false;
            });
        }
        if (head.startsWith("\xEF\xBB\xBF"))
            head.remove(0, 3);
        const QByteArray name = declaredEncoding(head).name;
        if (detectedEncoding == XML_CHAR_ENCODING_EBCDIC) {
            if (!name.isEmpty())
                handler.reset(xmlFindCharEncodingHandler(name.constData()));
        } else if (!name.isEmpty()) {
            const QByteArray lower = name.toLower();
            const bool utf16 = detectedEncoding == XML_CHAR_ENCODING_UTF16LE || detectedEncoding == XML_CHAR_ENCODING_UTF16BE;
            const EncodingHandlerPtr named(xmlFindCharEncodingHandler(name.constData()));
            if (!(utf16 && (lower == "utf-16" || lower == "utf16")) && named.get() != handler.get()) {
                refuse(XmlLimits::declaredEncodingDiffers());
                return;
            }
        }
    }
    // Without a converter libxml2 cannot read the text either, and refuses it.
    if (!handler)
        return;
    decode(handler.get(), bytes.constData() + from, bytes.size() - from, [this](const char *data, int size) {
        feed(data, size);
        return !finished();
    });
}

void XmlPrescan::feed(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size && !finished(); ++i)
        step(data[i]);
}

void XmlPrescan::enter(State state)
{
    m_state = state;
    m_before = 0;
    m_last = 0;
}

void XmlPrescan::refuse(const QString &why)
{
    m_refusal = why;
    m_state = State::Finished;
}

void XmlPrescan::remember(char c)
{
    m_before = m_last;
    m_last = c;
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

void XmlPrescan::step(char c)
{
    if (c == '\n')
        ++m_line;
    // The parser takes a NUL byte for the end of the text.
    if (c == '\0') {
        m_state = State::Finished;
        return;
    }
    if (inSubset() && ++m_subsetBytes > XmlLimits::kMaxInternalSubsetBytes) {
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
            m_rootSeen = true;
            m_values = 0;
            enter(State::StartTag);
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
        else
            remember(c);
        return;
    case State::CData:
        if (closes(']', ']', c))
            enter(State::Content);
        else
            remember(c);
        return;
    case State::Instruction:
    case State::SubsetInstruction:
        if (m_last == '?' && c == '>')
            enter(m_state == State::Instruction ? State::Content : State::Subset);
        else
            remember(c);
        return;
    case State::Doctype:
        if (c == '"' || c == '\'') {
            m_quote = c;
            enter(State::DoctypeLiteral);
        } else if (c == '[') {
            m_subsetBytes = 0;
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
