// Files that would make libxml2's cost grow faster than their text are refused before it reads
// them, in the program's words, both as a whole tree and streamed; markup-like text inside
// comments, CDATA sections, instructions, values and literals counts for nothing.

#include "xml/XmlDocument.h"
#include "xml/XmlLimits.h"
#include "xml/XmlStream.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QStringEncoder>

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

// Each answer comes well before anything a user would take for a hold.
constexpr qint64 kAnsweredWithinMs = 5000;

QByteArray attributes(int count, const QByteArray &name = "a")
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += ' ' + name + QByteArray::number(i) + "=\"" + QByteArray::number(i) + '"';
    return text;
}

QByteArray namespaces(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " xmlns:n" + QByteArray::number(i) + "=\"urn:n" + QByteArray::number(i) + '"';
    return text;
}

// Declarations of attributes that each start tag of their element gets unless it has them.
QByteArray defaults(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " x" + QByteArray::number(i) + " CDATA 'v'";
    return text;
}

QByteArray utf16(const QByteArray &utf8, QStringConverter::Encoding encoding, bool byteOrderMark)
{
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(QString::fromUtf8(utf8));
}

// A content model of `names` alternatives: a few bytes of text for each, a node or two built.
QByteArray contentModel(int names)
{
    QByteArray model = "(b";
    for (int i = 1; i < names; ++i)
        model += "|b";
    return model + ")*";
}

struct Answer {
    QString tree;   // the whole-tree parse's message, empty when it parsed
    QString stream; // the streamed reading's
};

Answer answer(const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    Answer answer;
    answer.tree = XmlDocument::fromBytes(bytes).error;
    const XmlStream::Result read = XmlStream::read(bytes, QString(), [](const xmlNode &, int) { return true; });
    answer.stream = read.wellFormed ? QString() : read.error;
    EXPECT_LT(timer.elapsed(), kAnsweredWithinMs);
    return answer;
}

TEST(XmlPrescanTest, RefusesWhatWouldHoldTheParser)
{
    const QByteArray root = "<p:FatturaElettronica xmlns:p=\"urn:p\" versione=\"FPR12\"";
    const QByteArray end = "><a>1</a></p:FatturaElettronica>";
    const QString tooManyAttributes = XmlLimits::tooManyAttributes(1);
    const QString subsetTooLong = XmlLimits::internalSubsetTooLong();
    // Each reading of the entity builds the element's model anew.
    QByteArray readAgain = "<!DOCTYPE a [<!ENTITY % d \"<!ELEMENT a " + contentModel(15000) + ">\">";
    for (int i = 0; i < 6; ++i)
        readAgain += " %d; <!ELEMENT z" + QByteArray::number(i) + " ANY>";
    readAgain += "]><a/>";
    struct Case {
        const char *label;
        QByteArray bytes;
        QString refusal;
    };
    const Case cases[] = {
        {"80,000 attributes on the root", root + attributes(80000) + end, tooManyAttributes},
        {"200,000 namespace declarations on the root", root + namespaces(200000) + end, tooManyAttributes},
        {"one past the limit", root + attributes(XmlLimits::kMaxAttributes - 1) + end, tooManyAttributes},
        {"attributes in single quotes", "<a" + attributes(300).replace('"', '\'') + "/>", tooManyAttributes},
        {"on a later line", "<?xml version=\"1.0\"?>\n<r>\n\n<a" + attributes(300) + "/></r>", XmlLimits::tooManyAttributes(4)},
        {"after a comment and a CDATA section", "<r><!-- <x --><![CDATA[ <y ]]><a" + attributes(300) + "/></r>",
         tooManyAttributes},
        {"in UTF-16, little-endian with its mark", utf16(root + attributes(80000) + end, QStringConverter::Utf16LE, true),
         tooManyAttributes},
        {"in UTF-16, big-endian without a mark",
         utf16("<?xml version=\"1.0\"?>" + root + attributes(80000) + end, QStringConverter::Utf16BE, false), tooManyAttributes},
        {"in UTF-16 declared so", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + root + namespaces(200000) + end,
                                        QStringConverter::Utf16LE, true),
         tooManyAttributes},
        {"in UCS-4", QStringEncoder(QStringConverter::Utf32BE).encode(QString::fromUtf8(root + attributes(1000) + end)),
         tooManyAttributes},
        {"declared in Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a\xe8" + attributes(300) + "/>",
         tooManyAttributes},
        {"UTF-16 text declaring another encoding",
         utf16("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", QStringConverter::Utf16LE, true),
         XmlLimits::declaredEncodingDiffers()},
        {"namespaces in scope across nested elements",
         "<a" + namespaces(200) + "><b" + namespaces(200).replace("xmlns:n", "xmlns:m") + "/></a>",
         XmlLimits::tooManyNamespaces(1)},
        {"attributes with defaults declared", "<!DOCTYPE a [<!ATTLIST a" + defaults(300) + ">]><a/>", tooManyAttributes},
        {"a long content model", "<!DOCTYPE a [<!ELEMENT a " + contentModel(50000) + ">]><a/>", subsetTooLong},
        {"a long entity value", "<!DOCTYPE a [<!ENTITY e \"" + QByteArray(70000, 'x') + "\">]><a/>", subsetTooLong},
        {"a parameter entity read again", readAgain, subsetTooLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Answer got = answer(c.bytes);
        EXPECT_EQ(got.tree, c.refusal);
        EXPECT_EQ(got.stream, c.refusal);
    }
}

// The pass follows the grammar of well-formed text only. Once the parser has found the text
// wrong, its verdict and message are settled and it reads no further, so what its own
// recovery would take for markup cannot hold it either.
TEST(XmlPrescanTest, AfterItsFirstFatalErrorTheParserReadsNoFurther)
{
    struct Case {
        const char *label;
        QByteArray bytes;
    };
    const Case cases[] = {
        // The parser ends a value at "<", the pass at the quote that closes it.
        {"a tag begun inside a value", "<r><a x='<b" + attributes(80000) + "/></r>"},
        {"after an error before the root", "<!-- a -- b --><r x='<b" + attributes(80000) + "/></r>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Answer got = answer(c.bytes);
        EXPECT_FALSE(got.tree.isEmpty());
        EXPECT_EQ(got.stream, got.tree);
    }
}

TEST(XmlPrescanTest, MarkupInsideTextCountsForNothing)
{
    const QByteArray pseudo = "<x" + attributes(1000) + ">";
    struct Case {
        const char *label;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"as many attributes as allowed", "<a" + attributes(XmlLimits::kMaxAttributes - 1) + " xmlns:p=\"urn:p\"/>"},
        {"in a comment", "<r><!--" + pseudo + "--></r>"},
        {"in a comment before the root", "<!--" + pseudo + "--><r/>"},
        {"in a CDATA section", "<r><![CDATA[" + pseudo + "]]></r>"},
        {"in an instruction", "<r><?pi " + pseudo + "?></r>"},
        {"in an attribute value", "<r a='" + attributes(1000) + "' b=\"x > y\"/>"},
        {"in an entity value", "<!DOCTYPE r [<!ENTITY e '" + QByteArray(pseudo).replace('"', "&#34;") + "'>]><r/>"},
        {"in a comment of the internal subset", "<!DOCTYPE r [<!--" + pseudo + "-->]><r/>"},
        {"in an attribute default", "<!DOCTYPE r [<!ATTLIST r a CDATA '" + attributes(1000) + "'>]><r/>"},
        {"in the document type's literals", "<!DOCTYPE r SYSTEM \"a>[b\" [<!ELEMENT r ANY>]><r/>"},
        {"as many attributes with defaults as allowed",
         "<!DOCTYPE r [<!ATTLIST r" + defaults(XmlLimits::kMaxAttributes) + ">]><r" + attributes(XmlLimits::kMaxAttributes) + "/>"},
        {"an internal subset within its bound",
         "<!DOCTYPE r [<!ELEMENT r " + contentModel(10000) + "><!ELEMENT b EMPTY>]><r/>"},
        {"namespaces in scope within their bound", "<a" + namespaces(100) + "><b" + namespaces(100).replace("xmlns:n", "xmlns:m")
                                                        + "><n1:c m1:d=\"1\"/></b></a>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Answer got = answer(c.bytes);
        EXPECT_EQ(got.tree, QString());
        EXPECT_EQ(got.stream, QString());
    }
}

} // namespace
