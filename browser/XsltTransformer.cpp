#include "browser/XsltTransformer.h"

#include "xml/LibXmlHandles.h"
#include "browser/Stylesheets.h"
#include "xml/XmlDocument.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

using LibXmlHandles::DocPtr;
using LibXmlHandles::ParserContextPtr;
using LibXmlHandles::XmlCharPtr;

struct StylesheetDeleter {
    void operator()(xsltStylesheet *style) const { xsltFreeStylesheet(style); }
};
using StylesheetPtr = std::unique_ptr<xsltStylesheet, StylesheetDeleter>;

struct TransformContextDeleter {
    void operator()(xsltTransformContext *ctxt) const { xsltFreeTransformContext(ctxt); }
};
using TransformContextPtr = std::unique_ptr<xsltTransformContext, TransformContextDeleter>;

// Messages of one call. libxml2 and libxslt report some errors through handlers that are
// global (libxslt's) or per thread (libxml2's); both end up here through a pointer that
// is set only while this thread runs a call, so calls on different threads never mix.
// The libraries send one message in several pieces, each carrying its own line ends, so the
// pieces are joined as they come.
struct ErrorSink {
    QString text;

    void append(const char *piece) { text += QString::fromUtf8(piece); }
    QString message() const { return text.trimmed(); }
    // What the libraries said, or the fallback when they said nothing.
    QString messageOr(const QString &fallback) const
    {
        const QString said = message();
        return said.isEmpty() ? fallback : said;
    }
};

thread_local ErrorSink *tSink = nullptr;

void formatInto(ErrorSink *sink, const char *format, va_list args)
{
    if (!sink || !format)
        return;
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    sink->append(buffer);
}

void threadSinkHandler(void *, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    formatInto(tSink, format, args);
    va_end(args);
}

void contextSinkHandler(void *sink, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    formatInto(static_cast<ErrorSink *>(sink), format, args);
    va_end(args);
}

// Routes this thread's libxml2 and libxslt messages into `sink` for the scope's lifetime.
class ErrorScope
{
public:
    explicit ErrorScope(ErrorSink *sink)
        : m_previousSink(tSink)
        , m_previousHandler(xmlGenericError)
        , m_previousContext(xmlGenericErrorContext)
    {
        tSink = sink;
        // libxml2 keeps its generic handler per thread, so this touches no other thread.
        xmlSetGenericErrorFunc(nullptr, threadSinkHandler);
    }
    ~ErrorScope()
    {
        xmlSetGenericErrorFunc(m_previousContext, m_previousHandler);
        tSink = m_previousSink;
    }
    ErrorScope(const ErrorScope &) = delete;
    ErrorScope &operator=(const ErrorScope &) = delete;

private:
    ErrorSink *m_previousSink;
    xmlGenericErrorFunc m_previousHandler;
    void *m_previousContext;
};

// The same caution as for invoices: no network, no DTD loading, no entity substitution, so
// an external entity declared in a stylesheet text is never fetched.
constexpr int kParseOptions = XML_PARSE_NONET;

// A sheet may import (or include) one of the sheets the program carries, by its bare file
// name: the Standard sheet is the AssoSoftware sheet plus its own pieces.
QByteArray carriedSheet(const char *name)
{
    return name ? Stylesheets::byFileName(QString::fromUtf8(name)) : QByteArray();
}

// The one reading libxslt may do: a carried sheet imported while a sheet is compiled, which
// is the only time the check runs without a transform context. document() always runs with
// one, so every read at transform time stays refused.
int allowCarriedSheetImport(xsltSecurityPrefs *, xsltTransformContext *ctxt, const char *path)
{
    return ctxt == nullptr && !carriedSheet(path).isEmpty() ? 1 : 0;
}

// libxslt's loader for imports and document(): it serves the carried sheets from memory and
// nothing else, so no file of the same name is ever read in their place.
xmlDoc *carriedSheetLoader(const xmlChar *uri, xmlDict *dict, int, void *, xsltLoadType type)
{
    if (type != XSLT_LOAD_STYLESHEET)
        return nullptr;
    const char *name = reinterpret_cast<const char *>(uri);
    const QByteArray text = carriedSheet(name);
    if (text.isEmpty())
        return nullptr;
    ParserContextPtr parser(xmlNewParserCtxt());
    if (!parser)
        return nullptr;
    // The imported sheet's names share the importing sheet's dictionary, as libxslt expects.
    if (dict) {
        xmlDictFree(parser->dict);
        parser->dict = dict;
        xmlDictReference(dict);
    }
    DocPtr doc(xmlCtxtReadMemory(parser.get(), text.constData(), static_cast<int>(text.size()),
                                 name, nullptr, kParseOptions));
    if (!doc || !parser->wellFormed)
        return nullptr;
    return doc.release();
}

// Writing files and touching the network are refused to every stylesheet, at compile time
// and while it runs (document(), EXSLT's output documents); so is reading, but for the
// carried sheets' imports.
xsltSecurityPrefs *lockedDownPrefs()
{
    static xsltSecurityPrefs *prefs = [] {
        xsltSecurityPrefs *p = xsltNewSecurityPrefs();
        for (xsltSecurityOption option :
             {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
              XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(p, option, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, allowCarriedSheetImport);
        return p;
    }();
    return prefs;
}

void initialiseLibxslt()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
        // libxslt's own handler is one process-wide global; it forwards to the calling
        // thread's sink, or drops the message when no call of ours is running.
        xsltSetGenericErrorFunc(nullptr, threadSinkHandler);
        xsltSetDefaultSecurityPrefs(lockedDownPrefs());
        xsltSetLoaderFunc(carriedSheetLoader);
    });
}

struct Compiled {
    std::shared_ptr<xsltStylesheet> stylesheet;
    QString error;
};

Compiled compile(const QByteArray &text)
{
    if (text.size() > INT_MAX)
        return {nullptr, QStringLiteral("Il foglio di stile è troppo grande")};

    ParserContextPtr parser(xmlNewParserCtxt());
    if (!parser)
        return {nullptr, QStringLiteral("Memoria insufficiente per leggere il foglio di stile")};

    ErrorSink sink;
    ErrorScope scope(&sink);
    // The parser detects a leading UTF-8 byte-order mark by itself and turns lines that
    // end in a carriage return alone into ordinary line ends.
    DocPtr doc(xmlCtxtReadMemory(parser.get(), text.constData(), static_cast<int>(text.size()),
                                 nullptr, nullptr, kParseOptions));
    if (!doc || !parser->wellFormed) {
        const xmlError *error = xmlCtxtGetLastError(parser.get());
        QString message = error && error->message ? QString::fromUtf8(error->message).trimmed()
                                                  : sink.message();
        if (message.isEmpty())
            message = QStringLiteral("Il foglio di stile non è XML ben formato");
        return {nullptr, message};
    }

    StylesheetPtr style(xsltParseStylesheetDoc(doc.get()));
    // A stylesheet, even one with errors, owns and frees the document; on failure libxslt
    // leaves the document with us and `doc` still frees it.
    if (style)
        static_cast<void>(doc.release());
    if (!style || style->errors > 0)
        return {nullptr, sink.messageOr(QStringLiteral("Il foglio di stile non è XSLT valido"))};
    return {std::shared_ptr<xsltStylesheet>(style.release(), StylesheetDeleter()), QString()};
}

// A compiled stylesheet is only read while it runs, so one compiled copy serves every
// thread; the cache hands out shared owners, so dropping an entry never frees a sheet that
// a transform still uses.
class StylesheetCache
{
public:
    Compiled get(const QByteArray &text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_sheets.find(text);
        if (found != m_sheets.end())
            return {found->second, QString()};
        Compiled compiled = compile(text);
        if (compiled.stylesheet) {
            // The program carries three sheets; anything beyond a handful is churn.
            if (m_sheets.size() >= kMaxEntries)
                m_sheets.clear();
            m_sheets.emplace(text, compiled.stylesheet);
        }
        return compiled;
    }

private:
    static constexpr std::size_t kMaxEntries = 8;

    struct Hash {
        std::size_t operator()(const QByteArray &bytes) const
        {
            return std::hash<std::string_view>()(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        }
    };

    std::mutex m_mutex;
    std::unordered_map<QByteArray, std::shared_ptr<xsltStylesheet>, Hash> m_sheets;
};

StylesheetCache &cache()
{
    static StylesheetCache instance;
    return instance;
}

} // namespace

namespace XsltTransformer {

Result transform(const XmlDocument &document, const QByteArray &stylesheetText)
{
    initialiseLibxslt();
    Result result;
    // Without the refusals in place nothing runs at all.
    xsltSecurityPrefs *prefs = lockedDownPrefs();
    if (!prefs) {
        result.error = QStringLiteral("Memoria insufficiente per la trasformazione");
        return result;
    }

    const Compiled compiled = cache().get(stylesheetText);
    if (!compiled.stylesheet) {
        result.error = compiled.error;
        return result;
    }
    xsltStylesheet *style = compiled.stylesheet.get();

    // libxslt strips white space in the source tree itself. The caller's document is kept
    // and rendered again with other sheets, so a sheet that strips works on a copy.
    xmlDoc *source = document.handle();
    DocPtr strippable;
    if (style->stripSpaces || style->stripAll == 1) {
        strippable.reset(xmlCopyDoc(source, 1));
        if (!strippable) {
            result.error = QStringLiteral("Memoria insufficiente per la trasformazione");
            return result;
        }
        source = strippable.get();
    }

    ErrorSink sink;
    ErrorScope scope(&sink);
    TransformContextPtr ctxt(xsltNewTransformContext(style, source));
    if (!ctxt) {
        result.error = QStringLiteral("Memoria insufficiente per la trasformazione");
        return result;
    }
    xsltSetCtxtSecurityPrefs(prefs, ctxt.get());
    xsltSetTransformErrorFunc(ctxt.get(), &sink, contextSinkHandler);

    DocPtr output(xsltApplyStylesheetUser(style, source, nullptr, nullptr, nullptr, ctxt.get()));
    if (!output || ctxt->state != XSLT_STATE_OK) {
        result.error = sink.messageOr(QStringLiteral("La trasformazione non è riuscita"));
        return result;
    }

    xmlChar *raw = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&raw, &size, output.get(), style) != 0) {
        xmlFree(raw);
        result.error = QStringLiteral("Impossibile scrivere il risultato della trasformazione");
        return result;
    }
    const XmlCharPtr text(raw);
    if (text && size > 0)
        result.html = QByteArray(reinterpret_cast<const char *>(text.get()), size);
    result.ok = true;
    return result;
}

} // namespace XsltTransformer
