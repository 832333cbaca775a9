#include "browser/XmlDocument.h"

#include "browser/LibXmlHandles.h"
#include "browser/WordScanner.h"

#include "platform/NativePath.h"
#include "platform/WholeFile.h"


#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Invoices come from strangers: no entity substitution, no DTD loading, no network.
// Without XML_PARSE_HUGE libxml2 keeps its own limits on entity amplification and on
// the size of single text nodes.
constexpr int kParseOptions = XML_PARSE_NONET;

// libxml2 takes the length of a document in memory as an int.
constexpr qint64 kMaxDocumentBytes = INT_MAX;

// Set while this thread parses an invoice, so the entity loader below can refuse every
// external resource for it while the stylesheet code keeps libxml2's ordinary loader.
thread_local bool tParsingUntrusted = false;

xmlExternalEntityLoader gPreviousLoader = nullptr;

xmlParserInputPtr refusingEntityLoader(const char *url, const char *id, xmlParserCtxtPtr ctxt)
{
    if (tParsingUntrusted)
        return nullptr;
    return gPreviousLoader ? gPreviousLoader(url, id, ctxt) : nullptr;
}

void initialiseLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        gPreviousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(refusingEntityLoader);
    });
}

class UntrustedParseScope
{
public:
    UntrustedParseScope() { tParsingUntrusted = true; }
    ~UntrustedParseScope() { tParsingUntrusted = false; }
    UntrustedParseScope(const UntrustedParseScope &) = delete;
    UntrustedParseScope &operator=(const UntrustedParseScope &) = delete;
};

using LibXmlHandles::DocPtr;
using LibXmlHandles::ParserContextPtr;

// The first error the parser reports, kept per parse so concurrent parses never mix.
struct ErrorCollector {
    QString first;
};

QString describe(const xmlError *error)
{
    QString text = error->message ? QString::fromUtf8(error->message).trimmed()
                                  : QStringLiteral("errore sconosciuto");
    if (error->line > 0)
        text += QStringLiteral(" (riga %1, colonna %2)").arg(error->line).arg(error->int2);
    return text;
}

#if LIBXML_VERSION >= 21200
void collectError(void *userData, const xmlError *error)
#else
void collectError(void *userData, xmlErrorPtr error)
#endif
{
    // The parser hands its own context as user data; our collector hangs off _private.
    auto *ctxt = static_cast<xmlParserCtxt *>(userData);
    auto *collector = ctxt ? static_cast<ErrorCollector *>(ctxt->_private) : nullptr;
    if (!collector || !error || error->level < XML_ERR_ERROR || !collector->first.isEmpty())
        return;
    collector->first = describe(error);
}

// Without entity substitution the tree keeps entity references as nodes, and libxml2
// refuses nested amplification ("billion laughs"). One large entity referenced many times
// still passes the parser, yet every later reader of the text (XPath, the stylesheets)
// would expand it again: a few kilobytes of file could make gigabytes of text. Such a
// document is refused here, where its expanded size is still cheap to count.
class EntityExpansionMeter
{
public:
    // Text that the document's entity references stand for, in bytes, capped at `limit`.
    static qint64 expandedSize(xmlDoc *doc, qint64 limit)
    {
        EntityExpansionMeter meter;
        qint64 total = 0;
        std::vector<xmlNode *> pending{xmlDocGetRootElement(doc)};
        while (!pending.empty() && total <= limit) {
            xmlNode *node = pending.back();
            pending.pop_back();
            for (; node; node = node->next) {
                if (node->type == XML_ENTITY_REF_NODE) {
                    total += meter.entitySize(doc, node->name, 0);
                    continue;
                }
                if (node->type == XML_ELEMENT_NODE) {
                    for (xmlAttr *attr = node->properties; attr; attr = attr->next)
                        pending.push_back(attr->children);
                    pending.push_back(node->children);
                }
            }
        }
        return total;
    }

private:
    // libxml2 stops entity nesting far below this depth; the bound only keeps a corrupt
    // tree from recursing without end.
    static constexpr int kMaxDepth = 64;

    qint64 entitySize(xmlDoc *doc, const xmlChar *name, int depth)
    {
        xmlEntity *entity = xmlGetDocEntity(doc, name);
        if (!entity || depth > kMaxDepth)
            return 0;
        const auto known = m_sizes.find(entity);
        if (known != m_sizes.end())
            return known->second;
        qint64 size = 0;
        if (entity->children)
            size = nodesSize(doc, entity->children, depth + 1);
        else if (entity->content)
            size = xmlStrlen(entity->content);
        m_sizes.emplace(entity, size);
        return size;
    }

    qint64 nodesSize(xmlDoc *doc, xmlNode *node, int depth)
    {
        qint64 size = 0;
        for (; node; node = node->next) {
            if (node->type == XML_ENTITY_REF_NODE)
                size += entitySize(doc, node->name, depth);
            else if (node->type == XML_ELEMENT_NODE && depth <= kMaxDepth)
                size += nodesSize(doc, node->children, depth + 1);
            else if (node->content)
                size += xmlStrlen(node->content);
        }
        return size;
    }

    std::unordered_map<xmlEntity *, qint64> m_sizes;
};

// Entity text beyond the document's own size plus this margin is refused. Invoices use no
// entities of their own at all, so the margin only has to be generous for other XML.
constexpr qint64 kEntityExpansionMargin = 10 * 1024 * 1024;

struct RawParse {
    DocPtr doc;
    QString error;
};

RawParse parseMemory(const QByteArray &bytes, const QByteArray &url)
{
    initialiseLibxml();
    if (bytes.size() > kMaxDocumentBytes)
        return {nullptr, QStringLiteral("Il documento è troppo grande")};

    ParserContextPtr ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return {nullptr, QStringLiteral("Memoria insufficiente per leggere il documento")};
    ErrorCollector collector;
    ctxt->_private = &collector;
    ctxt->userData = ctxt.get();
    ctxt->sax->serror = collectError;

    DocPtr doc;
    {
        UntrustedParseScope scope;
        doc.reset(xmlCtxtReadMemory(ctxt.get(), bytes.constData(),
                                    static_cast<int>(bytes.size()),
                                    url.isEmpty() ? nullptr : url.constData(), nullptr,
                                    kParseOptions));
    }
    if (!doc || !ctxt->wellFormed) {
        QString error = collector.first;
        if (error.isEmpty())
            error = QStringLiteral("Il documento non è XML ben formato");
        return {nullptr, error};
    }
    const qint64 limit = bytes.size() + kEntityExpansionMargin;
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
class QuietSerialiserScope
{
public:
    QuietSerialiserScope()
        : m_previousHandler(xmlStructuredError)
        , m_previousContext(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(nullptr, ignoreError);
    }
    ~QuietSerialiserScope()
    {
        xmlSetStructuredErrorFunc(m_previousContext, m_previousHandler);
        xmlResetLastError();
    }
    QuietSerialiserScope(const QuietSerialiserScope &) = delete;
    QuietSerialiserScope &operator=(const QuietSerialiserScope &) = delete;

private:
#if LIBXML_VERSION >= 21200
    static void ignoreError(void *, const xmlError *) {}
#else
    static void ignoreError(void *, xmlErrorPtr) {}
#endif

    xmlStructuredErrorFunc m_previousHandler;
    void *m_previousContext;
};

// False when the text could not be written whole, the sink's own stop included.
bool serialise(xmlDoc *doc, ChunkSink sink)
{
    xmlOutputBuffer *out =
        xmlOutputBufferCreateIO(writeChunk, nullptr, &sink, xmlFindCharEncodingHandler("UTF-8"));
    if (!out)
        return false;
    QuietSerialiserScope quiet;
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

XmlDocument::ParseResult XmlDocument::fromBytes(const QByteArray &bytes)
{
    RawParse parsed = parseMemory(bytes, QByteArray());
    if (!parsed.doc)
        return {nullptr, parsed.error};
    return {std::shared_ptr<XmlDocument>(new XmlDocument(parsed.doc.release())), QString()};
}

XmlDocument::ParseResult XmlDocument::fromFile(const QString &path, qint64 maxBytes)
{
    // Reading the file ourselves keeps libxml2's loaders out of the way entirely; the path
    // still becomes the document's base address.
    const WholeFile::Result file = WholeFile::read(path, std::min(maxBytes, kMaxDocumentBytes));
    if (!file.ok)
        return {nullptr, file.error};
    RawParse parsed = parseMemory(file.bytes, NativePath::toNative(path));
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
