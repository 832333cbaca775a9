// The parse of an invoice's decoded content: the windows-1252 rule, the hardened libxml2
// parse with its entity checks, and the invoice check, which searches the serialised text
// as it is written; it must agree with a search of the whole text. Streamed node by node
// without a tree, the content must read as well-formed exactly when the tree parses, and the
// search must give the same answer. Both read the text in pieces: neither may take for
// well-formed what libxml2's parse of the whole text at once refuses, nor read it otherwise.

#include "browser/InvoiceDecoder.h"
#include "xml/WordInDocumentText.h"
#include "xml/XmlDocument.h"
#include "tests/support/DocumentText.h"
#include "xml/UntrustedParse.h"
#include "xml/XmlStream.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const InvoiceDecoder::Encoded encoded = InvoiceDecoder::applyEncodingRule(bytes);
    const QByteArray word("FatturaElettronica");
    WordInDocumentText streamedSearch(word);
    const XmlStream::Result streamed = XmlStream::read(encoded.utf8, QString(), [&](const _xmlNode &node, int) {
        streamedSearch.feed(node);
        return true;
    });
    const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(encoded.utf8);
    if (streamed.wellFormed != (parsed.document != nullptr))
        std::abort();
    if (!parsed.document)
        return 0;
    {
        const UntrustedParse untrusted;
        xmlDoc *whole = xmlReadMemory(encoded.utf8.constData(), static_cast<int>(encoded.utf8.size()), nullptr,
                                      nullptr, UntrustedParse::options());
        xmlChar *wholeText = nullptr;
        int wholeSize = 0;
        if (whole)
            xmlDocDumpMemoryEnc(whole, &wholeText, &wholeSize, "UTF-8");
        const bool same = whole && QByteArray(reinterpret_cast<const char *>(wholeText), wholeSize)
                                       == DocumentText::of(*parsed.document);
        xmlFree(wholeText);
        xmlFreeDoc(whole);
        if (!same)
            std::abort();
    }
    const bool whole = DocumentText::of(*parsed.document).toLower().contains(word.toLower());
    if (DocumentText::contains(*parsed.document, word) != whole || streamedSearch.found() != whole)
        std::abort();
    return 0;
}
