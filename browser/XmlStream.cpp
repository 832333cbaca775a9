/*
 * Walks an in-memory document node by node with libxml2's streaming reader, using UntrustedParse's
 * options, and hands each node and its depth to the visitor. The visitor can end the walk early by
 * returning false. The first error-level message from libxml2 becomes the result's error. Counts
 * from EntityExpansionMeter are summed as the walk goes, and the document is refused if the total
 * exceeds its size plus a margin.
 */
#include "browser/XmlStream.h"

#include "browser/EntityExpansionMeter.h"
#include "browser/UntrustedParse.h"
#include "platform/NativePath.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

namespace {

struct ReaderDeleter {
    void operator()(xmlTextReader *reader) const { xmlFreeTextReader(reader); }
};
using ReaderPtr = std::unique_ptr<xmlTextReader, ReaderDeleter>;

#if LIBXML_VERSION >= 21200
void collectError(void *first, const xmlError *error)
#else
void collectError(void *first, xmlErrorPtr error)
#endif
{
    auto *text = static_cast<QString *>(first);
    // Only the first message at error level or above is kept; warnings and later errors are
    // ignored.
    if (error && error->level >= XML_ERR_ERROR && text->isEmpty())
        *text = UntrustedParse::describe(error);
}

} // namespace

XmlStream::Result XmlStream::read(const QByteArray &bytes, const QString &path, const Visitor &visit)
{
    Result result;
    // libxml2 takes the length of a document in memory as an int.
    if (bytes.size() > INT_MAX) {
        result.error = QStringLiteral("Il documento è troppo grande");
        return result;
    }
    const UntrustedParse untrusted;
    const QByteArray url = path.isEmpty() ? QByteArray() : NativePath::toNative(path);
    ReaderPtr reader(xmlReaderForMemory(bytes.constData(), static_cast<int>(bytes.size()),
                                        url.isEmpty() ? nullptr : url.constData(), nullptr,
                                        UntrustedParse::options()));
    if (!reader) {
        result.error = QStringLiteral("Memoria insufficiente per leggere il documento");
        return result;
    }
    QString firstError;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), collectError, &firstError);

    EntityExpansionMeter meter;
    qint64 expanded = 0;
    int status = 0;
    // The reader returns 1 per node read, 0 at a clean end and -1 on a parse error.
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        // The visitor never sees closing tags or the document type node.
        if (type == XML_READER_TYPE_END_ELEMENT || type == XML_READER_TYPE_DOCUMENT_TYPE)
            continue;
        const xmlNode *node = xmlTextReaderCurrentNode(reader.get());
        if (!node)
            continue;
        // Only documents that carry an internal DTD subset are metered.
        if (node->doc && node->doc->intSubset)
            expanded += meter.referencesOf(node->doc, node);
        if (!visit(*node, xmlTextReaderDepth(reader.get()))) {
            result.stopped = true;
            return result;
        }
    }
    // Here status is -1, so the document is not well formed.
    if (status != 0) {
        result.error = firstError.isEmpty() ? QStringLiteral("Il documento non è XML ben formato") : firstError;
        return result;
    }
    // For example, a 1000-byte document may total at most 1000 plus the margin. This check runs
    // after every node has been visited, so the visitor can see nodes of a document that is
    // refused here.
    if (expanded > bytes.size() + UntrustedParse::kEntityExpansionMargin) {
        result.error = QStringLiteral("Le entità del documento si espandono oltre misura");
        return result;
    }
    result.wellFormed = true;
    return result;
}
