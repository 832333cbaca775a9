#include "xml/XmlDocument.h"

#include "xml/EntityExpansionMeter.h"
#include "xml/LibXmlHandles.h"
#include "xml/ThreadErrorScope.h"
#include "xml/UntrustedParse.h"
#include "xml/WordScanner.h"

#include "platform/NativePath.h"

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

// libxml2 takes the length of a document in memory as an int.
constexpr qint64 kMaxDocumentBytes = INT_MAX;

using LibXmlHandles::DocPtr;
using LibXmlHandles::ParserContextPtr;

// What one parse keeps beside libxml2's context: its first error, and what its tree has taken
// so far against what it may take. Each parse has its own, so parses on several threads never
// mix.
struct ParseState {
    QString firstError;
    qint64 treeBytes = 0;
    qint64 maxTreeBytes = 0;
    bool overBudget = false;
};

ParseState &stateOf(void *ctx)
{
    // The parser hands its own context as user data; the state hangs off _private.
    return *static_cast<ParseState *>(static_cast<xmlParserCtxt *>(ctx)->_private);
}

#if LIBXML_VERSION >= 21200
void collectError(void *userData, const xmlError *error)
#else
void collectError(void *userData, xmlErrorPtr error)
#endif
{
    if (!userData || !error || error->level < XML_ERR_ERROR)
        return;
    ParseState &state = stateOf(userData);
    if (state.firstError.isEmpty())
        state.firstError = UntrustedParse::describe(error);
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
        xmlStopParser(static_cast<xmlParserCtxt *>(ctx));
    }
}

qint64 textBytes(int length)
{
    return 2 * static_cast<qint64>(length) + 16;
}

void meteredStartElement(void *ctx, const xmlChar *localname, const xmlChar *prefix, const xmlChar *uri,
                         int nbNamespaces, const xmlChar **namespaces, int nbAttributes, int nbDefaulted,
                         const xmlChar **attributes)
{
    qint64 bytes = kNodeBytes + nbNamespaces * kNamespaceBytes;
    for (int i = 0; i < nbNamespaces; ++i)
        bytes += xmlStrlen(namespaces[2 * i + 1]) + 16;
    // Each attribute is five pointers: name, prefix, URI, and its value's start and end.
    for (int i = 0; i < nbAttributes; ++i)
        bytes += kAttributeBytes + textBytes(static_cast<int>(attributes[5 * i + 4] - attributes[5 * i + 3]));
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted,
                          attributes);
    spend(ctx, bytes);
}

// Text joins the text node before it when there is one; otherwise it makes a node.
qint64 characterBytes(void *ctx, int length, xmlElementType type)
{
    const xmlNode *parent = static_cast<xmlParserCtxt *>(ctx)->node;
    const bool joins = parent && parent->last && parent->last->type == type;
    return textBytes(length) + (joins ? 0 : kNodeBytes);
}

void meteredCharacters(void *ctx, const xmlChar *text, int length)
{
    const qint64 bytes = characterBytes(ctx, length, XML_TEXT_NODE);
    xmlSAX2Characters(ctx, text, length);
    spend(ctx, bytes);
}

void meteredCdata(void *ctx, const xmlChar *text, int length)
{
    const qint64 bytes = characterBytes(ctx, length, XML_CDATA_SECTION_NODE);
    xmlSAX2CDataBlock(ctx, text, length);
    spend(ctx, bytes);
}

void meteredComment(void *ctx, const xmlChar *text)
{
    xmlSAX2Comment(ctx, text);
    spend(ctx, kNodeBytes + textBytes(xmlStrlen(text)));
}

void meteredInstruction(void *ctx, const xmlChar *target, const xmlChar *data)
{
    xmlSAX2ProcessingInstruction(ctx, target, data);
    spend(ctx, kNodeBytes + textBytes(xmlStrlen(data)));
}

void meteredReference(void *ctx, const xmlChar *name)
{
    xmlSAX2Reference(ctx, name);
    spend(ctx, kNodeBytes);
}

void meteredEntity(void *ctx, const xmlChar *name, int type, const xmlChar *publicId, const xmlChar *systemId,
                   xmlChar *content)
{
    xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
    spend(ctx, kDeclarationBytes + textBytes(xmlStrlen(content)));
}

void meteredElementDeclaration(void *ctx, const xmlChar *name, int type, xmlElementContentPtr content)
{
    xmlSAX2ElementDecl(ctx, name, type, content);
    spend(ctx, kDeclarationBytes);
}

void meteredAttributeDeclaration(void *ctx, const xmlChar *element, const xmlChar *name, int type, int def,
                                 const xmlChar *defaultValue, xmlEnumerationPtr tree)
{
    xmlSAX2AttributeDecl(ctx, element, name, type, def, defaultValue, tree);
    spend(ctx, kDeclarationBytes + textBytes(xmlStrlen(defaultValue)));
}

void meterTree(xmlSAXHandler *sax)
{
    sax->startElementNs = meteredStartElement;
    sax->characters = meteredCharacters;
    sax->ignorableWhitespace = meteredCharacters;
    sax->cdataBlock = meteredCdata;
    sax->comment = meteredComment;
    sax->processingInstruction = meteredInstruction;
    sax->reference = meteredReference;
    sax->entityDecl = meteredEntity;
    sax->elementDecl = meteredElementDeclaration;
    sax->attributeDecl = meteredAttributeDeclaration;
}

struct RawParse {
    DocPtr doc;
    QString error;
};

RawParse parseMemory(const QByteArray &bytes, const QByteArray &url, qint64 maxTreeBytes)
{
    if (bytes.size() > kMaxDocumentBytes)
        return {nullptr, QStringLiteral("Il documento è troppo grande")};

    const UntrustedParse untrusted;
    ParserContextPtr ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return {nullptr, QStringLiteral("Memoria insufficiente per leggere il documento")};
    ParseState state;
    state.maxTreeBytes = maxTreeBytes;
    ctxt->_private = &state;
    ctxt->userData = ctxt.get();
    ctxt->sax->serror = collectError;
    meterTree(ctxt->sax);

    DocPtr doc(xmlCtxtReadMemory(ctxt.get(), bytes.constData(), static_cast<int>(bytes.size()),
                                 url.isEmpty() ? nullptr : url.constData(), nullptr, UntrustedParse::options()));
    if (state.overBudget)
        return {nullptr, QStringLiteral("Il documento è troppo grande")};
    if (!doc || !ctxt->wellFormed) {
        QString error = state.firstError;
        if (error.isEmpty())
            error = QStringLiteral("Il documento non è XML ben formato");
        return {nullptr, error};
    }
    const qint64 limit = bytes.size() + UntrustedParse::kEntityExpansionMargin;
    if (doc->intSubset && EntityExpansionMeter::expandedSize(doc.get(), limit) > limit)
        return {nullptr, QStringLiteral("Le entità del documento si espandono oltre misura")};
    return {std::move(doc), QString()};
}

// Hands the document's text (UTF-8), chunk by chunk as libxml2's serialiser writes it, to
// `sink`; the whole text is never built here. The steps are those of xmlDocDumpMemoryEnc, so
// the chunks joined are exactly the text that function would give. The sink answers whether
// it wants more: once it does not, the rest of the text is not produced.
using ChunkSink = std::function<bool(const char *data, int size)>;

int writeChunk(void *context, const char *data, int size)
{
    // A failed write makes the serialiser skip every later one.
    return (*static_cast<ChunkSink *>(context))(data, size) ? size : -1;
}

// The serialiser reports a failed write as an I/O error of the calling thread; when the sink
// stopped it on purpose that is no error, so this thread's reports are dropped meanwhile.
#if LIBXML_VERSION >= 21200
void ignoreError(void *, const xmlError *)
#else
void ignoreError(void *, xmlErrorPtr)
#endif
{
}

// False when the text could not be written whole, the sink's own stop included.
bool serialise(xmlDoc *doc, ChunkSink sink)
{
    xmlOutputBuffer *out =
        xmlOutputBufferCreateIO(writeChunk, nullptr, &sink, xmlFindCharEncodingHandler("UTF-8"));
    if (!out)
        return false;
    const ThreadErrorScope quiet(nullptr, ignoreError);
    // Writes, flushes and frees the buffer.
    return xmlSaveFileTo(out, doc, "UTF-8") >= 0;
}

} // namespace

XmlDocument::XmlDocument(xmlDoc *doc)
    : m_doc(doc)
{
}

XmlDocument::~XmlDocument()
{
    xmlFreeDoc(m_doc);
}

XmlDocument::ParseResult XmlDocument::fromBytes(const QByteArray &bytes, const QString &path, qint64 maxTreeBytes)
{
    RawParse parsed = parseMemory(bytes, path.isEmpty() ? QByteArray() : NativePath::toNative(path), maxTreeBytes);
    if (!parsed.doc)
        return {nullptr, parsed.error};
    return {std::shared_ptr<XmlDocument>(new XmlDocument(parsed.doc.release())), QString()};
}

QByteArray XmlDocument::toString() const
{
    QByteArray text;
    const bool whole = serialise(m_doc, [&text](const char *data, int size) {
        text.append(data, size);
        return true;
    });
    if (!whole)
        return QByteArray();
    return text;
}

bool XmlDocument::textContains(const QByteArray &word) const
{
    // The root element's start tag is always part of the text, and an invoice's root is named
    // after the word: then the text need not be written at all.
    const xmlNode *root = xmlDocGetRootElement(m_doc);
    if (root && root->name) {
        WordScanner name(word);
        name.feed(reinterpret_cast<const char *>(root->name), xmlStrlen(root->name));
        if (name.found())
            return true;
    }
    WordScanner scanner(word);
    serialise(m_doc, [&scanner](const char *data, int size) {
        scanner.feed(data, size);
        return !scanner.found();
    });
    return scanner.found();
}
