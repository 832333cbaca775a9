#include "tests/support/DocumentText.h"

#include "xml/ThreadErrorScope.h"
#include "xml/WordScanner.h"
#include "xml/XmlDocument.h"

#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>

#include <functional>

namespace {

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

// False when the text could not be written whole, the sink's own stop included.
bool serialise(xmlDoc *doc, ChunkSink sink)
{
    xmlOutputBuffer *out =
        xmlOutputBufferCreateIO(writeChunk, nullptr, &sink, xmlFindCharEncodingHandler("UTF-8"));
    if (!out)
        return false;
    // The serialiser reports a failed write as an I/O error of the calling thread; when the
    // sink stopped it on purpose that is no error.
    const ThreadErrorScope quiet(nullptr);
    // Writes, flushes and frees the buffer.
    return xmlSaveFileTo(out, doc, "UTF-8") >= 0;
}

} // namespace

QByteArray DocumentText::of(const XmlDocument &document)
{
    QByteArray text;
    const bool whole = serialise(document.handle(), [&text](const char *data, int size) {
        text.append(data, size);
        return true;
    });
    if (!whole)
        return QByteArray();
    return text;
}

bool DocumentText::contains(const XmlDocument &document, const QByteArray &word)
{
    // The root element's start tag is always part of the text, and an invoice's root is named
    // after the word: then the text need not be written at all.
    const xmlNode *root = xmlDocGetRootElement(document.handle());
    if (root && root->name) {
        WordScanner name(word);
        name.feed(reinterpret_cast<const char *>(root->name), xmlStrlen(root->name));
        if (name.found())
            return true;
    }
    WordScanner scanner(word);
    serialise(document.handle(), [&scanner](const char *data, int size) {
        scanner.feed(data, size);
        return !scanner.found();
    });
    return scanner.found();
}
