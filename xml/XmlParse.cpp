#include "xml/XmlParse.h"

#include "xml/EntityExpansionMeter.h"
#include "xml/ThreadErrorScope.h"
#include "xml/UntrustedParse.h"
#include "xml/XmlLimits.h"
#include "xml/XmlPrescan.h"

#include "platform/NativePath.h"

#include <QHash>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using LibXmlHandles::DocPtr;
using LibXmlHandles::ParserContextPtr;

// What one parse keeps beside libxml2's context. Each parse has its own, so parses on several
// threads never mix.
struct ParseState {
    // The parse's own context. The parser reads the text of an entity, the first time it is
    // referenced, with a context of its own that shares these callbacks; what that builds
    // belongs to the entity and stays.
    xmlParserCtxt *main = nullptr;
    const XmlParse::Visitor *visit = nullptr; // streaming: nodes go there and are freed
    bool stopped = false;
    qint64 treeBytes = 0;
    qint64 maxTreeBytes = 0;
    bool overBudget = false;
    // What the document type's declarations have built, however often they were read.
    qint64 declarationBytes = 0;
    // Per element name, the attributes declared with a default value.
    QHash<QByteArray, int> defaults;
    QString refusal; // a bound met while parsing, in the program's words
    // Streaming: the text the references handed on stand for.
    EntityExpansionMeter meter;
    qint64 expanded = 0;
};

xmlParserCtxt *contextOf(void *ctx)
{
    return static_cast<xmlParserCtxt *>(ctx);
}

ParseState &stateOf(void *ctx)
{
    // The parser hands its own context as user data; the state hangs off _private.
    return *static_cast<ParseState *>(contextOf(ctx)->_private);
}

bool streaming(void *ctx)
{
    const ParseState &state = stateOf(ctx);
    return state.visit && contextOf(ctx) == state.main;
}

// A tree costs far more than its text: a node is over a hundred bytes, and "<a/>" is four.
// The tree's parts are counted as the parser makes them (each node with its allocation
// overhead, each text twice over for the room a growing text keeps), and the parse stops once
// the count passes the parse's budget. The count is close enough to tell a tree of gigabytes
// from an invoice's, and costs a few additions per node.
constexpr qint64 kNodeBytes = sizeof(xmlNode) + 16;
constexpr qint64 kAttributeBytes = sizeof(xmlAttr) + 16 + kNodeBytes;
constexpr qint64 kNamespaceBytes = sizeof(xmlNs) + 16;
constexpr qint64 kDeclarationBytes = 256;

void spend(void *ctx, qint64 bytes)
{
    ParseState &state = stateOf(ctx);
    state.treeBytes += bytes;
    if (state.treeBytes > state.maxTreeBytes && !state.overBudget) {
        state.overBudget = true;
        xmlStopParser(contextOf(ctx));
    }
}

qint64 textBytes(int length)
{
    return 2 * static_cast<qint64>(length) + 16;
}

void refuse(void *ctx, const QString &why)
{
    ParseState &state = stateOf(ctx);
    if (state.refusal.isEmpty())
        state.refusal = why;
    xmlStopParser(contextOf(ctx));
}

// Parameter entities may have the parser read one declaration any number of times: each
// reading counts, not only the declaration kept.
void declare(void *ctx, qint64 bytes)
{
    ParseState &state = stateOf(ctx);
    state.declarationBytes += bytes;
    if (state.declarationBytes > XmlLimits::kMaxDeclarationBytes)
        refuse(ctx, XmlLimits::internalSubsetTooLong());
    spend(ctx, bytes);
}

// A content model is a tree of nodes, one for each name and each operator.
qint64 contentModelBytes(const xmlElementContent *content)
{
    qint64 bytes = 0;
    std::vector<const xmlElementContent *> pending{content};
    while (!pending.empty()) {
        const xmlElementContent *node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        bytes += static_cast<qint64>(sizeof(xmlElementContent)) + 16 + xmlStrlen(node->name);
        pending.push_back(node->c1);
        pending.push_back(node->c2);
    }
    return bytes;
}

qint64 enumerationBytes(const xmlEnumeration *values)
{
    qint64 bytes = 0;
    for (; values; values = values->next)
        bytes += static_cast<qint64>(sizeof(xmlEnumeration)) + 16 + xmlStrlen(values->name);
    return bytes;
}

int depthOf(const xmlNode *node)
{
    int depth = 0;
    for (const xmlNode *up = node->parent; up && up->type == XML_ELEMENT_NODE; up = up->parent)
        ++depth;
    return depth;
}

// Hands the node on, and stops the parse when the visitor says so.
void visit(void *ctx, const xmlNode *node)
{
    ParseState &state = stateOf(ctx);
    if (state.stopped)
        return;
    if (node->doc && node->doc->intSubset)
        state.expanded += state.meter.referencesOf(node->doc, node);
    if (!(*state.visit)(*node, depthOf(node))) {
        state.stopped = true;
        xmlStopParser(contextOf(ctx));
    }
}

void discard(xmlNode *node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

// Streaming: the texts (and CDATA sections) under the current element are whole once anything
// else comes, and go on then. Everything before them has gone already, so they are all the
// element holds, and the parser finds no text of its own to add to afterwards.
void passTexts(void *ctx)
{
    xmlNode *element = contextOf(ctx)->node;
    while (element && element->children
           && (element->children->type == XML_TEXT_NODE || element->children->type == XML_CDATA_SECTION_NODE)) {
        xmlNode *text = element->children;
        visit(ctx, text);
        discard(text);
    }
}

// Streaming: the node just added as the last child of `parent` (the document when there is no
// current element) goes on and is freed, when it is of the `type` expected.
void passLast(void *ctx, xmlElementType type)
{
    xmlParserCtxt *ctxt = contextOf(ctx);
    xmlNode *parent = ctxt->node ? ctxt->node : reinterpret_cast<xmlNode *>(ctxt->myDoc);
    if (!parent || !parent->last || parent->last->type != type)
        return;
    xmlNode *node = parent->last;
    visit(ctx, node);
    discard(node);
}

void startElement(void *ctx, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri, int nbNamespaces,
                  const xmlChar **namespaces, int nbAttributes, int nbDefaulted, const xmlChar **attributes)
{
    xmlParserCtxt *ctxt = contextOf(ctx);
    // The parser has put the element's own declarations on top of those in scope already.
    if (ctxt->nsNr / 2 > XmlLimits::kMaxNamespacesInScope) {
        refuse(ctx, XmlLimits::tooManyNamespaces(xmlSAX2GetLineNumber(ctx)));
        return;
    }
    const bool streamed = streaming(ctx);
    if (streamed)
        passTexts(ctx);
    qint64 bytes = kNodeBytes + nbNamespaces * kNamespaceBytes;
    for (int i = 0; i < nbNamespaces; ++i)
        bytes += xmlStrlen(namespaces[2 * i + 1]) + 16;
    // Each attribute is five pointers: name, prefix, URI, and its value's start and end.
    for (int i = 0; i < nbAttributes; ++i)
        bytes += kAttributeBytes + textBytes(static_cast<int>(attributes[5 * i + 4] - attributes[5 * i + 3]));
    const int open = ctxt->nodeNr;
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted,
                          attributes);
    spend(ctx, bytes);
    // The element goes on at once, with its attributes; it is freed at its end.
    if (streamed && ctxt->nodeNr > open && ctxt->node)
        visit(ctx, ctxt->node);
}

void endElement(void *ctx, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri)
{
    xmlNode *element = contextOf(ctx)->node;
    const bool streamed = streaming(ctx);
    if (streamed)
        passTexts(ctx);
    xmlSAX2EndElementNs(ctx, localname, prefix, uri);
    if (streamed && element)
        discard(element);
}

// Text joins the text node before it when there is one; otherwise it makes a node.
qint64 characterBytes(void *ctx, int length, xmlElementType type)
{
    const xmlNode *parent = contextOf(ctx)->node;
    const bool joins = parent && parent->last && parent->last->type == type;
    return textBytes(length) + (joins ? 0 : kNodeBytes);
}

void characters(void *ctx, const xmlChar *text, int length)
{
    const qint64 bytes = characterBytes(ctx, length, XML_TEXT_NODE);
    xmlSAX2Characters(ctx, text, length);
    spend(ctx, bytes);
}

void cdata(void *ctx, const xmlChar *text, int length)
{
    const qint64 bytes = characterBytes(ctx, length, XML_CDATA_SECTION_NODE);
    xmlSAX2CDataBlock(ctx, text, length);
    spend(ctx, bytes);
}

// A comment or an instruction of `text`, which `add` puts in the tree. In the internal subset
// it belongs to the document type, and counts with its declarations.
template <typename Add>
void addMarkup(void *ctx, xmlElementType type, const xmlChar *text, Add add)
{
    const bool inSubset = contextOf(ctx)->inSubset != 0;
    const bool streamed = streaming(ctx) && !inSubset;
    if (streamed)
        passTexts(ctx);
    add();
    const qint64 bytes = kNodeBytes + textBytes(xmlStrlen(text));
    if (inSubset)
        declare(ctx, bytes);
    else
        spend(ctx, bytes);
    if (streamed)
        passLast(ctx, type);
}

void comment(void *ctx, const xmlChar *text)
{
    addMarkup(ctx, XML_COMMENT_NODE, text, [&] { xmlSAX2Comment(ctx, text); });
}

void instruction(void *ctx, const xmlChar *target, const xmlChar *data)
{
    addMarkup(ctx, XML_PI_NODE, data, [&] { xmlSAX2ProcessingInstruction(ctx, target, data); });
}

void reference(void *ctx, const xmlChar *name)
{
    const bool streamed = streaming(ctx);
    if (streamed)
        passTexts(ctx);
    xmlSAX2Reference(ctx, name);
    spend(ctx, kNodeBytes);
    if (streamed)
        passLast(ctx, XML_ENTITY_REF_NODE);
}

void entityDeclaration(void *ctx, const xmlChar *name, int type, const xmlChar *publicId, const xmlChar *systemId,
                       xmlChar *content)
{
    xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
    declare(ctx, kDeclarationBytes + textBytes(xmlStrlen(content)));
}

void elementDeclaration(void *ctx, const xmlChar *name, int type, xmlElementContentPtr content)
{
    xmlSAX2ElementDecl(ctx, name, type, content);
    declare(ctx, kDeclarationBytes + contentModelBytes(content));
}

void attributeDeclaration(void *ctx, const xmlChar *element, const xmlChar *name, int type, int def,
                          const xmlChar *defaultValue, xmlEnumerationPtr tree)
{
    // libxml2 takes the enumeration over, or frees it.
    const qint64 bytes = kDeclarationBytes + textBytes(xmlStrlen(defaultValue)) + enumerationBytes(tree);
    xmlSAX2AttributeDecl(ctx, element, name, type, def, defaultValue, tree);
    declare(ctx, bytes);
    // The parser adds an attribute declared with a default to each start tag of its element
    // that lacks it, checking it against the tag's own: those count as the tag's attributes.
    if (defaultValue && def != XML_ATTRIBUTE_IMPLIED && def != XML_ATTRIBUTE_REQUIRED
        && ++stateOf(ctx).defaults[QByteArray(reinterpret_cast<const char *>(element))] > XmlLimits::kMaxAttributes)
        refuse(ctx, XmlLimits::tooManyAttributes(xmlSAX2GetLineNumber(ctx)));
}

void notationDeclaration(void *ctx, const xmlChar *name, const xmlChar *publicId, const xmlChar *systemId)
{
    xmlSAX2NotationDecl(ctx, name, publicId, systemId);
    declare(ctx, kDeclarationBytes + xmlStrlen(publicId) + xmlStrlen(systemId));
}

struct Unread {
    const char *data;
    qsizetype size;
    const xmlParserCtxt *ctxt;
    XmlPrescan *prescan;
    qsizetype offset = 0; // what the parser has had so far
    // The text's code units: one byte where it keeps ASCII as it is, else two or four, in
    // the byte order its first bytes show.
    int unit = 1;
    bool bigEndian = false;

    // The character of the code unit at byte `at` of what is still unread.
    uint character(qsizetype at) const
    {
        uint value = 0;
        for (int i = 0; i < unit; ++i)
            value = value << 8 | static_cast<uchar>(data[at + (bigEndian ? i : unit - 1 - i)]);
        return value;
    }

    // Whether a piece of `cut` bytes would end inside a "]]>" or a CR LF. The parser looks a
    // few characters ahead only within what it has read: a "]]>" in character data cut after
    // its first or second character goes unseen, and a CR LF cut in two would be two line ends.
    bool splits(qsizetype cut) const
    {
        const uint before = character(cut - unit);
        const uint after = character(cut);
        return (before == '\r' && after == '\n')
            || (before == ']' && after == '>' && cut >= 2 * unit && character(cut - 2 * unit) == ']')
            || (before == ']' && after == ']' && cut + unit < size && character(cut + unit) == '>');
    }
};

// The code units of a text libxml2 recognises by its first bytes as UTF-16 or UCS-4.
void takeUnitsFrom(const QByteArray &bytes, Unread &unread)
{
    switch (xmlDetectCharEncoding(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                  static_cast<int>(std::min<qsizetype>(bytes.size(), 4)))) {
    case XML_CHAR_ENCODING_UTF16LE:
        unread.unit = 2;
        break;
    case XML_CHAR_ENCODING_UTF16BE:
        unread.unit = 2;
        unread.bigEndian = true;
        break;
    case XML_CHAR_ENCODING_UCS4LE:
        unread.unit = 4;
        break;
    case XML_CHAR_ENCODING_UCS4BE:
        unread.unit = 4;
        unread.bigEndian = true;
        break;
    default:
        break;
    }
}

int readPiece(void *context, char *into, int room)
{
    Unread &unread = *static_cast<Unread *>(context);
    // After its first fatal error the parser's verdict and message are settled: it gets
    // nothing more to read, so it never goes on, recovering, through text that no longer
    // follows the grammar (XmlPrescan follows the grammar only).
    if (unread.ctxt && !unread.ctxt->wellFormed)
        return 0;
    int size = static_cast<int>(std::min<qsizetype>(room, unread.size));
    // A piece ends between whole code units, and never inside a "]]>" or a CR LF.
    if (size < unread.size) {
        size -= size % unread.unit;
        while (size > unread.unit && unread.splits(size))
            size -= unread.unit;
    }
    // Nothing reaches the parser before the pass has found it sound.
    if (!unread.prescan->scanTo(unread.offset + size))
        return 0;
    std::memcpy(into, unread.data, static_cast<std::size_t>(size));
    unread.data += size;
    unread.size -= size;
    unread.offset += size;
    return size;
}

void install(xmlSAXHandler *sax)
{
    sax->startElementNs = startElement;
    sax->endElementNs = endElement;
    // The same function for both, so the parser never asks the tree whether blanks matter.
    sax->characters = characters;
    sax->ignorableWhitespace = characters;
    sax->cdataBlock = cdata;
    sax->comment = comment;
    sax->processingInstruction = instruction;
    sax->reference = reference;
    sax->entityDecl = entityDeclaration;
    sax->elementDecl = elementDeclaration;
    sax->attributeDecl = attributeDeclaration;
    sax->notationDecl = notationDeclaration;
}

XmlParse::Outcome parse(const QByteArray &bytes, const QString &path, qint64 maxTreeBytes,
                        const XmlParse::Visitor *visitor)
{
    XmlParse::Outcome outcome;
    if (bytes.size() > XmlLimits::kMaxDocumentBytes) {
        outcome.error = XmlLimits::documentTooLarge();
        return outcome;
    }

    const UntrustedParse untrusted;
    QString firstError;
    const ThreadErrorScope errors(&firstError);
    XmlPrescan prescan(bytes);
    if (!prescan.scanTo(0)) {
        outcome.error = prescan.refusal();
        return outcome;
    }
    ParserContextPtr ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        outcome.error = XmlLimits::outOfMemory();
        return outcome;
    }
    xmlCtxtUseOptions(ctxt.get(), UntrustedParse::options());
    ParseState state;
    state.main = ctxt.get();
    state.visit = visitor;
    state.maxTreeBytes = visitor ? std::numeric_limits<qint64>::max() : maxTreeBytes;
    ctxt->_private = &state;
    ctxt->userData = ctxt.get();
    install(ctxt->sax);

    // The parser reads the text in pieces, as it would read a file, and lets go of what it has
    // read: it never holds a copy of the whole text beside ours.
    Unread unread{bytes.constData(), bytes.size(), ctxt.get(), &prescan};
    takeUnitsFrom(bytes, unread);
    xmlParserInputBuffer *buffer = xmlParserInputBufferCreateIO(readPiece, nullptr, &unread, XML_CHAR_ENCODING_NONE);
    xmlParserInput *input = buffer ? xmlNewIOInputStream(ctxt.get(), buffer, XML_CHAR_ENCODING_NONE) : nullptr;
    if (!input) {
        if (buffer)
            xmlFreeParserInputBuffer(buffer);
        outcome.error = XmlLimits::outOfMemory();
        return outcome;
    }
    if (!path.isEmpty())
        input->filename = reinterpret_cast<char *>(xmlStrdup(reinterpret_cast<const xmlChar *>(NativePath::toNative(path).constData())));
    // On failure inputPush frees the input itself.
    if (inputPush(ctxt.get(), input) < 0) {
        outcome.error = XmlLimits::outOfMemory();
        return outcome;
    }
    xmlParseDocument(ctxt.get());
    DocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;

    if (!prescan.refusal().isEmpty()) {
        outcome.error = prescan.refusal();
        return outcome;
    }
    if (state.stopped) {
        outcome.stopped = true;
        return outcome;
    }
    if (!state.refusal.isEmpty()) {
        outcome.error = state.refusal;
        return outcome;
    }
    if (state.overBudget) {
        outcome.error = XmlLimits::documentTooLarge();
        return outcome;
    }
    if (!doc || !ctxt->wellFormed) {
        outcome.error = firstError.isEmpty() ? XmlLimits::notWellFormed() : firstError;
        return outcome;
    }
    const qint64 limit = bytes.size() + XmlLimits::kEntityExpansionMargin;
    const qint64 expanded = visitor ? state.expanded
                                    : (doc->intSubset ? EntityExpansionMeter::expandedSize(doc.get(), limit) : 0);
    if (expanded > limit) {
        outcome.error = XmlLimits::entitiesTooLarge();
        return outcome;
    }
    outcome.wellFormed = true;
    if (!visitor)
        outcome.doc = std::move(doc);
    return outcome;
}

} // namespace

XmlParse::Outcome XmlParse::tree(const QByteArray &bytes, const QString &path, qint64 maxTreeBytes)
{
    return parse(bytes, path, maxTreeBytes, nullptr);
}

XmlParse::Outcome XmlParse::stream(const QByteArray &bytes, const QString &path, const Visitor &visit)
{
    return parse(bytes, path, 0, &visit);
}
