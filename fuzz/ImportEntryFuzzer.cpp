// One entry of the working folder as the import reads it: the per-file conversion
// (convertiFatturaInStringa, plain XML or envelope by the file's name) and the four values
// the archive keeps of the invoice. The input is staged as a file; content that opens like
// XML is named as plain XML, anything else as an envelope.
//
// The import streams the file and gathers the values as it goes; the same file decoded to a
// whole tree, as the viewer decodes it, and queried must give the same outcome and the same
// values.

#include "archive/EntryReading.h"
#include "browser/InvoiceDecoder.h"
#include "fuzz/ScratchFolder.h"
#include "tests/support/TreeInvoiceFields.h"
#include "xml/XmlLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const bool looksLikeXml = bytes.trimmed().startsWith('<') || bytes.startsWith("\xEF\xBB\xBF");
    const QString path = ScratchFolder::write(
        looksLikeXml ? QStringLiteral("IT01234567890_00001.xml")
                     : QStringLiteral("IT01234567890_00001.xml.p7m"),
        bytes);
    const EntryReading streamed = EntryReading::read(path);
    const InvoiceDecoder::Result tree = InvoiceDecoder::decodeFile(path, {}, XmlLimits::kMaxFileBytes);
    if ((streamed.conversion.outcome == InvoiceConversion::Outcome::Invoice) != (tree.document != nullptr)
        || streamed.conversion.error != tree.error)
        std::abort();
    if (!tree.document)
        return 0;
    const InvoiceFields queried = TreeInvoiceFields::read(*tree.document);
    if (streamed.fields.fornitore != queried.fornitore || streamed.fields.numeroFattura != queried.numeroFattura
        || streamed.fields.dataFattura != queried.dataFattura || streamed.fields.cliente != queried.cliente)
        std::abort();
    return 0;
}
