#include "xml/XmlStream.h"

#include "xml/EntityExpansionMeter.h"
#include "xml/LibXmlHandles.h"
#include "xml/ThreadErrorScope.h"
#include "xml/UntrustedParse.h"
#include "xml/XmlDocument.h"
#include "platform/NativePath.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

using LibXmlHandles::TextReaderPtr;

#if LIBXML_VERSION >= 21200
void noteFault(void *faulted, const xmlError *error)
#else
void noteFault(void *faulted, xmlErrorPtr error)
#endif
{
    if (error && error->level >= XML_ERR_ERROR)
        *static_cast<bool *>(faulted) = true;
}

// Hands on the tree's nodes as the reader would, in document order and without the end tags,
// the document type and the insides of entity references, after skipping the first `skip`.
bool visitTree(xmlDoc *doc, qint64 skip, const XmlStream::Visitor &visit)
{
    std::vector<std::pair<const xmlNode *, int>> pending;
    for (const xmlNode *node = doc->last; node; node = node->prev)
        pending.emplace_back(node, 0);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        switch (node->type) {
        case XML_ELEMENT_NODE:
            for (const xmlNode *child = node->last; child; child = child->prev)
                pending.emplace_back(child, depth + 1);
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
        case XML_PI_NODE:
        case XML_COMMENT_NODE:
            break;
        default:
            continue;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        if (!visit(*node, depth))
            return false;
    }
    return true;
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
    TextReaderPtr reader(xmlReaderForMemory(bytes.constData(), static_cast<int>(bytes.size()),
                                        url.isEmpty() ? nullptr : url.constData(), nullptr,
                                        UntrustedParse::options()));
    if (!reader) {
        result.error = QStringLiteral("Memoria insufficiente per leggere il documento");
        return result;
    }
    // The reader's verdict is taken only where it met no error at all and saw the root element
    // closed: on an encoding error it may stop early and still report an end. Its own messages
    // are dropped, and so are those raised outside it on this thread while it reads.
    bool faulted = false;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), noteFault, &faulted);
    const ThreadErrorScope encoders(&faulted, noteFault);

    EntityExpansionMeter meter;
    qint64 expanded = 0;
    qint64 visited = 0;
    bool rootClosed = false;
    int status = 0;
    while (!faulted && (status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const int depth = xmlTextReaderDepth(reader.get());
        if (depth == 0 && (type == XML_READER_TYPE_END_ELEMENT
                           || (type == XML_READER_TYPE_ELEMENT && xmlTextReaderIsEmptyElement(reader.get()) == 1)))
            rootClosed = true;
        if (type == XML_READER_TYPE_END_ELEMENT || type == XML_READER_TYPE_DOCUMENT_TYPE)
            continue;
        const xmlNode *node = xmlTextReaderCurrentNode(reader.get());
        if (!node)
            continue;
        if (node->doc && node->doc->intSubset)
            expanded += meter.referencesOf(node->doc, node);
        ++visited;
        if (!visit(*node, depth)) {
            result.stopped = true;
            return result;
        }
    }
    if (status != 0 || faulted || !rootClosed) {
        // The streaming reader hands libxml2's parser the text in pieces, and that parser judges
        // and words a few things otherwise than when it has the whole text at once: a truncated
        // document is "extra content", a NUL byte after the root element ends the whole text
        // but not the pieces, an encoding error ends the pieces quietly. The whole-text parse, the one every
        // file always had, gives the verdict and the message; it keeps to its tree budget.
        // Where it finds the document well-formed, the nodes the reader had not yet handed on
        // (it parses a piece ahead) come from that tree.
        const XmlDocument::ParseResult whole = XmlDocument::fromBytes(bytes, path);
        if (!whole.document) {
            result.error = whole.error;
            return result;
        }
        result.stopped = !visitTree(whole.document->handle(), visited, visit);
        result.wellFormed = !result.stopped;
        return result;
    }
    if (expanded > bytes.size() + UntrustedParse::kEntityExpansionMargin) {
        result.error = QStringLiteral("Le entità del documento si espandono oltre misura");
        return result;
    }
    result.wellFormed = true;
    return result;
}
