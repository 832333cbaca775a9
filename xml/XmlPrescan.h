#pragma once

#include "xml/LibXmlHandles.h"

#include <QByteArray>
#include <QString>

#include <array>

// One pass over a document's text, each piece before libxml2 reads it, at a cost linear in its length,
// that refuses what would make the parser's own cost grow faster than the text: a start tag
// with more attributes and namespace declarations than XmlLimits allows, and an internal
// subset longer than it allows.
//
// The pass follows the grammar of well-formed XML: comments, CDATA sections, processing
// instructions, quoted attribute values, and the document type's literals, declarations and
// comments, so that what looks like markup inside those counts for nothing, as for the parser.
// Where the text stops being well-formed the parser reads at most a few kilobytes further
// (XmlParse feeds it nothing more after its first fatal error), so the pass need not follow
// libxml2's recovery from errors.
//
// Text in UTF-16, UCS-4 or EBCDIC, or declared in an encoding other than UTF-8, is scanned as
// libxml2 decodes it, with libxml2's own converters, a piece at a time.
//
// The pass goes as far as the parser reads: a reading that stops at the root element's start
// tag, as the invoice check does, scans no further either.
class XmlPrescan
{
public:
    // `bytes` is the whole text; it must outlive the scan.
    explicit XmlPrescan(const QByteArray &bytes);

    // Scans the text up to byte `end`. False once the text is refused: the parser must not
    // read that far.
    bool scanTo(qsizetype end);
    // The refusal in the program's words, or an empty text.
    const QString &refusal() const { return m_refusal; }

private:
    enum class State {
        Content,
        Lt,               // after "<"
        LtBang,           // after "<!"
        LtBangDash,       // after "<!-"
        StartTag,
        Value,
        EndTag,
        Comment,
        CData,
        Instruction,
        Doctype,          // "<!DOCTYPE" up to "[" or ">"
        DoctypeLiteral,
        Subset,           // the internal subset, between declarations
        SubsetLt,
        SubsetLtBang,
        SubsetLtBangDash,
        Declaration,
        DeclarationLiteral,
        SubsetComment,
        SubsetInstruction,
        DoctypeTail,      // after the internal subset's "]"
        Finished,         // a NUL byte, which ends the text for the parser; or a refusal
    };

    // The next piece of the text, in UTF-8 or another encoding that keeps ASCII as it is.
    void feed(const char *data, qsizetype size);
    void step(char c);
    // Whether `c` ends a comment or CDATA section, which ends with `a`, `b` and ">" after
    // what opened it.
    bool closes(char a, char b, char c) const
    {
        return c == '>' && m_before == a && m_last == b && m_offset - 2 >= m_openedAt;
    }
    bool inSubset() const;
    static const std::array<bool, 256> &stopsOf(State state);
    void enter(State state);
    void refuse(const QString &why);
    bool finished() const { return m_state == State::Finished; }
    // Chooses the converter, from the encoding given by name or by libxml2's detection.
    void decodeFrom(qsizetype from, const QByteArray &encoding, int detected);
    // Decodes the text up to byte `end` and scans what that gives.
    void decodeTo(qsizetype end);

    const QByteArray &m_text;
    qsizetype m_scanned = 0;     // the text's bytes scanned, or handed to the converter
    qsizetype m_decodeFrom = -1; // where the converter takes over, when it does
    LibXmlHandles::EncodingHandlerPtr m_handler;
    LibXmlHandles::BufferPtr m_undecoded; // bytes the converter still holds
    LibXmlHandles::BufferPtr m_decoded;
    bool m_decodingEnded = false; // the converter met bytes it cannot decode: so does the parser

    State m_state = State::Content;
    char m_quote = 0;
    qint64 m_base = 0;                // where the piece in hand begins in the text
    qint64 m_offset = 0;              // where the byte in hand lies in the text
    char m_before = 0;                // the two bytes before it
    char m_last = 0;
    std::array<char, 2> m_tail{};     // the last two bytes of the pieces before
    qint64 m_openedAt = 0;            // where the construct in hand began, after its opening
    int m_values = 0;                 // quoted values in the start tag in hand
    qint64 m_line = 1;
    qint64 m_tagLine = 1;             // where the start tag in hand began
    qint64 m_subsetStart = 0;         // where the internal subset's "[" lies
    bool m_rootSeen = false; // a document type is declared only before the root element
    QString m_refusal;
};
