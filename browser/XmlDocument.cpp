#include "browser/XmlDocument.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <memory>
#include <mutex>

namespace {

// Invoices come from strangers: no entity substitution, no DTD loading, no network.
// Without XML_PARSE_HUGE libxml2 keeps its own limits on entity amplification and on
// the size of single text nodes.
constexpr int kParseOptions = XML_PARSE_NONET;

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

struct ParserContextDeleter {
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextDeleter>;

struct XmlCharDeleter {
    void operator()(xmlChar *text) const { xmlFree(text); }
};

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

struct RawParse {
    xmlDoc *doc = nullptr; // owned by the caller when set
    QString error;
};

RawParse parseMemory(const QByteArray &bytes, const QByteArray &url)
{
    initialiseLibxml();
    if (bytes.size() > INT_MAX)
        return {nullptr, QStringLiteral("Il documento è troppo grande")};

    ParserContext ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return {nullptr, QStringLiteral("Memoria insufficiente per leggere il documento")};
    ErrorCollector collector;
    ctxt->_private = &collector;
    ctxt->userData = ctxt.get();
    ctxt->sax->serror = collectError;

    xmlDoc *doc = nullptr;
    {
        UntrustedParseScope scope;
        doc = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), static_cast<int>(bytes.size()),
                                url.isEmpty() ? nullptr : url.constData(), nullptr,
                                kParseOptions);
    }
    if (doc && !ctxt->wellFormed) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (!doc) {
        QString error = collector.first;
        if (error.isEmpty())
            error = QStringLiteral("Il documento non è XML ben formato");
        return {nullptr, error};
    }
    return {doc, QString()};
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
    return {std::shared_ptr<XmlDocument>(new XmlDocument(parsed.doc)), QString()};
}

XmlDocument::ParseResult XmlDocument::fromFile(const QString &path)
{
    // Reading the file ourselves keeps libxml2's loaders out of the way entirely; the path
    // still becomes the document's base address.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, QStringLiteral("Impossibile leggere il file %1: %2")
                             .arg(path, file.errorString())};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {nullptr, QStringLiteral("Impossibile leggere il file %1: %2")
                             .arg(path, file.errorString())};
    RawParse parsed = parseMemory(bytes, QFile::encodeName(path));
    if (!parsed.doc)
        return {nullptr, parsed.error};
    return {std::shared_ptr<XmlDocument>(new XmlDocument(parsed.doc)), QString()};
}

QByteArray XmlDocument::toString() const
{
    xmlChar *raw = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_doc, &raw, &size, "UTF-8");
    std::unique_ptr<xmlChar, XmlCharDeleter> text(raw);
    if (!text || size <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(text.get()), size);
}
