// A document streamed node by node must give the answers its whole tree gives: whether it is
// well-formed, and whether the text written for it mentions a word.

#include "xml/WordInDocumentText.h"
#include "xml/XmlDocument.h"
#include "tests/support/DocumentText.h"
#include "xml/UntrustedParse.h"
#include "xml/XmlStream.h"

#include <QStringEncoder>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const QByteArray kWord = QByteArrayLiteral("FatturaElettronica");

// A node as a line: its kind, depth, name and text.
QByteArray describe(const xmlNode &node, int depth)
{
    auto text = [](const xmlChar *chars) { return chars ? QByteArray(reinterpret_cast<const char *>(chars)) : QByteArray("-"); };
    return QByteArray::number(node.type) + ' ' + QByteArray::number(depth) + ' ' + text(node.name) + ' ' + text(node.content);
}

// The streamed answer, read to the end (`stopEarly` false) or until the word is found.
bool streamedTextContains(const QByteArray &bytes, bool stopEarly, bool *wellFormed)
{
    WordInDocumentText scanner(kWord);
    const XmlStream::Result read = XmlStream::read(bytes, QString(), [&](const xmlNode &node, int) {
        scanner.feed(node);
        return !(stopEarly && scanner.found());
    });
    *wellFormed = read.wellFormed || read.stopped;
    return scanner.found();
}

TEST(XmlStreamTest, WordInTheSerialisedTextAsTheTreeTellsIt)
{
    struct Case {
        const char *label;
        QByteArray bytes;
        bool contains;
    };
    const Case cases[] = {
        {"root element", "<p:FatturaElettronica xmlns:p=\"urn:x\"/>", true},
        {"prefix only", "<FatturaElettronica:a xmlns:FatturaElettronica=\"urn:x\"/>", true},
        {"namespace address", "<a xmlns=\"urn:fatturaelettronica\"/>", true},
        {"attribute name", "<a FATTURAELETTRONICA=\"1\"/>", true},
        {"attribute prefix", "<a xmlns:FatturaElettronica=\"u\" FatturaElettronica:b=\"1\"/>", true},
        {"attribute value by character references", "<a b=\"Fattura&#69;lettronica\"/>", true},
        {"text by character references", "<a>Fattura&#x45;lettronica</a>", true},
        {"text split by a line break reference", "<a>Fattura&#10;Elettronica</a>", false},
        {"attribute split by a line break", "<a b=\"Fattura&#10;Elettronica\"/>", false},
        {"attribute split by an escaped quote", "<a b='Fattura\"Elettronica'/>", false},
        {"text split by an element", "<a>Fattura<b/>Elettronica</a>", false},
        {"text split by a comment", "<a>Fattura<!---->Elettronica</a>", false},
        {"near miss", "<a>Fattura Elettronica</a>", false},
        {"accented near miss", "<a>Fattur\xc3\xa0" "Elettronica</a>", false},
        {"text split by an entity", "<!DOCTYPE a [<!ENTITY e \"E\">]><a>Fattura&e;lettronica</a>", false},
        {"entity reference named so", "<!DOCTYPE a [<!ENTITY FatturaElettronica \"x\">]><a>&FatturaElettronica;</a>", true},
        {"entity only declared", "<!DOCTYPE a [<!ENTITY e \"FatturaElettronica\">]><a/>", true},
        {"entity in an attribute", "<!DOCTYPE a [<!ENTITY FatturaElettronica \"x\">]><a b=\"&FatturaElettronica;\"/>", true},
        {"attribute split by an entity", "<!DOCTYPE a [<!ENTITY e \"x\">]><a b=\"Fattura&e;Elettronica\"/>", false},
        {"undeclared reference beside an external subset", "<!DOCTYPE a SYSTEM \"x.dtd\"><a>&FatturaElettronica;</a>", true},
        {"document type's system identifier", "<!DOCTYPE a SYSTEM \"FatturaElettronica.dtd\"><a/>", true},
        {"document type's name", "<!DOCTYPE FatturaElettronica><FatturaElettronica/>", true},
        {"comment in the internal subset, which the tree drops", "<!DOCTYPE a [<!-- FatturaElettronica -->]><a/>", false},
        {"attribute default declared", "<!DOCTYPE a [<!ATTLIST a b CDATA \"FatturaElettronica\">]><a/>", true},
        {"element declared", "<!DOCTYPE a [<!ELEMENT FatturaElettronica EMPTY>]><a/>", true},
        {"notation declared", "<!DOCTYPE a [<!NOTATION FatturaElettronica SYSTEM \"n\">]><a/>", true},
        {"parameter entity reference only",
         "<!DOCTYPE a [<!ENTITY % FatturaElettronica \"\"> %FatturaElettronica;]><a/>", true},
        {"CDATA", "<a><![CDATA[fatturaELETTRONICA]]></a>", true},
        {"CDATA beside text", "<a><![CDATA[Fattura]]>Elettronica</a>", false},
        {"two CDATA sections joined", "<a><![CDATA[Fattura]]><![CDATA[Elettronica]]></a>", true},
        {"comment", "<a><!--FatturaElettronica--></a>", true},
        {"comment after the root", "<a/><!--FatturaElettronica-->", true},
        {"instruction's target before the root", "<?FatturaElettronica x?><a/>", true},
        {"instruction's data", "<a><?pi FatturaElettronica?></a>", true},
        {"UTF-16", QByteArray("\xff\xfe<\0F\0a\0t\0t\0u\0r\0a\0E\0l\0e\0t\0t\0r\0o\0n\0i\0c\0a\0/\0>\0", 44), true},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe8 FatturaElettronica</a>", true},
        {"standalone declared", "<?xml version=\"1.0\" standalone=\"yes\"?><a>Fattura</a>", false},
        {"long text", "<a>" + QByteArray(70000, 'x') + "FatturaElettronica</a>", true},
        {"long text, near miss", "<a>" + QByteArray(70000, 'x') + "FatturaElettronic</a>", false},
        // A NUL byte after the root element ends the whole text.
        {"NUL bytes after the root", QByteArray("<p:FatturaElettronica xmlns:p=\"u\"/>\0\0", 38), true},
        {"NUL bytes after a long document", "<r>" + QByteArray(70000, 'x') + "<b>FatturaElettronica</b></r>" + QByteArray(2, '\0'),
         true},
        {"many elements", "<r>" + QByteArray("<a><b>1</b><c>x</c></a>").repeated(5000) + "<d>Fattura</d></r>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(c.bytes);
        ASSERT_TRUE(parsed.document) << qPrintable(parsed.error);
        // The case's answer is the whole text's, and the tree's search agrees with it.
        EXPECT_EQ(DocumentText::of(*parsed.document).toLower().contains(kWord.toLower()), c.contains)
            << DocumentText::of(*parsed.document).constData();
        EXPECT_EQ(DocumentText::contains(*parsed.document, kWord), c.contains);
        for (const bool stopEarly : {false, true}) {
            bool wellFormed = false;
            EXPECT_EQ(streamedTextContains(c.bytes, stopEarly, &wellFormed), c.contains) << stopEarly;
            EXPECT_TRUE(wellFormed);
        }
    }
}

// Well-formed or not, with the same message.
TEST(XmlStreamTest, JudgesAsTheTreeDoes)
{
    const QByteArray laughs = "<!DOCTYPE a [<!ENTITY e \"" + QByteArray(1024 * 1024, 'x') + "\">]><a>"
        + QByteArray("&e;").repeated(20) + "</a>";
    const QByteArray cases[] = {
        "<a><b></a>",
        "<a>",
        "",
        "<a/><b/>",
        "<a>&nessuna;</a>",
        "<a>\x80</a>",
        "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>",
        "<?xml version=\"1.0\" encoding=\"sconosciuta\"?><a/>",
        "<a b='1' b='2'/>",
        laughs,
        "<p:a/>",
        "<a>\xef\xbb\xbf</a>",
        // The whole-text parse takes a NUL byte after the root element for the end.
        QByteArray("<a/>\0\0\0", 7),
        QByteArray("<a/><!--c-->\0<b/>", 18),
        QByteArray("<a>\0</a>", 8),
        // Bytes the declared encoding cannot convert.
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>x</a>",
        "<?xml version=\"1.0\" encoding=\"UTF08\"?><a>\xff\xfe</a>",
        "<?xml version=\"1.0\" encoding=\"UTF08\"?><a/>\xff\xfe",
        "<?xml version=\"1.0\" encoding=\"UTF08\"?><a>" + QByteArray(70000, 'x') + "\xff\xfe</a>",
        // "]]>" is not allowed in character data, wherever the text would be cut in pieces.
        "<a>" + QByteArray(511, 'x') + "]]>y</a>",
        "<a>" + QByteArray(512, 'x') + "]]>y</a>",
        "<a>" + QByteArray(1023, 'x') + "]]>y</a>",
        // A namespace error leaves the document well-formed.
        "<a xsi:schemaLocation=\"urn:a a.xsd\"><b>x</b></a>",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.left(80).constData());
        const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(bytes);
        const XmlStream::Result read = XmlStream::read(bytes, QString(), [](const xmlNode &, int) { return true; });
        EXPECT_EQ(read.wellFormed, parsed.document != nullptr) << qPrintable(read.error) << qPrintable(parsed.error);
        EXPECT_EQ(read.error, parsed.error);
        EXPECT_FALSE(read.stopped);
    }
}

// libxml2 reads a text that comes in pieces otherwise than one it has whole: a "]]>" in
// character data that a piece's end cuts goes unseen. The program reads as the whole-text
// parse does, wherever any reader would cut the text.
TEST(XmlStreamTest, JudgesAsTheWholeTextParseDoesWhereverTheTextWouldBeCut)
{
    std::vector<QByteArray> texts;
    for (const int cut : {512, 1000, 2000, 4000, 4096, 8000, 8192}) {
        for (int shift = -6; shift <= 3; ++shift) {
            const qsizetype padding = cut + shift - 3;
            texts.push_back("<a>" + QByteArray(padding, '-') + "]]>y</a>");
            texts.push_back("<a>" + QByteArray(padding, '-') + "]>]]y</a>");
            texts.push_back("<a><![CDATA[" + QByteArray(padding - 9, '-') + "\r\n]]></a>");
            texts.push_back("<a>" + QByteArray(padding, 'x') + "\r\n</a>");
            texts.push_back("<a><!--" + QByteArray(padding - 4, 'x') + "--></a>");
            texts.push_back("<a><!--" + QByteArray(padding - 4, 'x') + "--x--></a>");
        }
    }
    // The same texts in UTF-8 and in the encodings whose characters take two or four bytes.
    std::vector<QByteArray> cases = texts;
    for (const QStringConverter::Encoding encoding :
         {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE, QStringConverter::Utf32BE}) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        for (const QByteArray &text : texts)
            cases.push_back(encoder.encode(QString::fromUtf8(text)));
    }
    // The text of the root element, and whether the document is well-formed at all.
    auto rootText = [](xmlDoc *doc) {
        xmlChar *text = doc ? xmlNodeGetContent(xmlDocGetRootElement(doc)) : nullptr;
        const QByteArray copy(reinterpret_cast<const char *>(text));
        xmlFree(text);
        return copy;
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.right(12).toPercentEncoding().constData());
        const UntrustedParse untrusted;
        xmlDoc *whole = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                      UntrustedParse::options());
        const bool wellFormed = whole != nullptr;
        const QByteArray wholeText = rootText(whole);
        xmlFreeDoc(whole);

        QByteArray streamedText;
        const XmlStream::Result read = XmlStream::read(bytes, QString(), [&streamedText](const xmlNode &node, int) {
            if ((node.type == XML_TEXT_NODE || node.type == XML_CDATA_SECTION_NODE) && node.content)
                streamedText += reinterpret_cast<const char *>(node.content);
            return true;
        });
        EXPECT_EQ(read.wellFormed, wellFormed) << qPrintable(read.error);
        const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(bytes);
        EXPECT_EQ(parsed.document != nullptr, wellFormed);
        if (wellFormed && read.wellFormed && parsed.document) {
            EXPECT_EQ(streamedText, wholeText);
            EXPECT_EQ(rootText(parsed.document->handle()), wholeText);
        }
    }
}

// Hands on the tree's nodes in document order as the stream does: without the end tags, the
// document type and the insides of entity references.
std::vector<QByteArray> treeNodes(xmlDoc *doc)
{
    std::vector<QByteArray> nodes;
    std::vector<std::pair<const xmlNode *, int>> pending;
    for (const xmlNode *node = doc->last; node; node = node->prev)
        pending.emplace_back(node, 0);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (node->type == XML_ELEMENT_NODE) {
            for (const xmlNode *child = node->last; child; child = child->prev)
                pending.emplace_back(child, depth + 1);
        }
        if (node->type == XML_DTD_NODE)
            continue;
        nodes.push_back(describe(*node, depth));
    }
    return nodes;
}

// Each node handed on, as the tree has it: the same kinds, depths, names and texts, in the
// same order.
TEST(XmlStreamTest, NodesAsTheTreeHasThem)
{
    const QByteArray cases[] = {
        "<a>x<b c=\"1\">y<!--z--><?p q?></b><![CDATA[w]]>v</a><!--after-->",
        // A line end in a CDATA section is a line feed alone, as in any other text.
        "<a><![CDATA[x\r\ny]]>\r\nz</a>",
        "<a><![CDATA[" + QByteArray(600, 'x') + "\r\n" + QByteArray(600, 'y') + "]]></a>",
        "<!DOCTYPE a [<!ENTITY e \"E\">]><a>x&e;y<b>&e;</b></a>",
        "<a>" + QByteArray(70000, 'x') + "<b/>" + QByteArray(70000, 'y') + "</a>",
        "<a xsi:schemaLocation=\"urn:a a.xsd\"><b>x</b></a>",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.left(80).constData());
        const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(bytes);
        ASSERT_TRUE(parsed.document) << qPrintable(parsed.error);
        std::vector<QByteArray> streamed;
        const XmlStream::Result read = XmlStream::read(bytes, QString(), [&](const xmlNode &node, int depth) {
            streamed.push_back(describe(node, depth));
            return true;
        });
        EXPECT_TRUE(read.wellFormed) << qPrintable(read.error);
        EXPECT_EQ(streamed, treeNodes(parsed.document->handle()));
    }
}

// Only the path to the node in hand is held: what came before it is gone, whatever the parser
// had to say about the document.
TEST(XmlStreamTest, HoldsOnlyThePathToTheNodeInHand)
{
    const QByteArray cases[] = {
        "<a><b>1</b><b>2</b><c><d>3</d>4<!--5--></c></a>",
        "<a xsi:schemaLocation=\"urn:a a.xsd\"><b>1</b><b>2</b><c><d>3</d>4</c></a>",
        "<a><b>1</b><b>2</b><c><d>3</d>4</c></x>",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.constData());
        int visited = 0;
        XmlStream::read(bytes, QString(), [&](const xmlNode &node, int) {
            ++visited;
            for (const xmlNode *up = &node; up && up->type != XML_DOCUMENT_NODE; up = up->parent) {
                EXPECT_EQ(up->prev, nullptr) << reinterpret_cast<const char *>(up->name);
                if (up != &node) {
                    EXPECT_EQ(up->children, up->last) << reinterpret_cast<const char *>(up->name);
                }
            }
            return true;
        });
        EXPECT_GE(visited, 8);
    }
}

TEST(XmlStreamTest, TreeOverItsBudgetIsRefused)
{
    const QByteArray small = "<r>" + QByteArray("<a><b>1</b><c>x</c></a>").repeated(100) + "</r>";
    const QByteArray large = "<r>" + QByteArray("<a><b>1</b><c>x</c></a>").repeated(100000) + "</r>";
    constexpr qint64 kBudget = 1024 * 1024;
    const XmlDocument::ParseResult fits = XmlDocument::fromBytes(small, QString(), kBudget);
    EXPECT_TRUE(fits.document) << qPrintable(fits.error);
    // 2.4 MB of text, a tree many times that.
    const XmlDocument::ParseResult refused = XmlDocument::fromBytes(large, QString(), kBudget);
    EXPECT_FALSE(refused.document);
    EXPECT_EQ(refused.error, QStringLiteral("Il documento è troppo grande"));
    // Streamed, it needs no such room.
    EXPECT_TRUE(XmlStream::read(large, QString(), [](const xmlNode &, int) { return true; }).wellFormed);
}

} // namespace
