// One entry of the working folder as the import reads it: the per-file conversion
// (convertiFatturaInStringa, plain XML or envelope by the file's name) and the four values
// the archive keeps of the invoice. The input is staged as a file; content that opens like
// XML is named as plain XML, anything else as an envelope.
//
// The import streams the file and gathers the values as it goes; the same file converted to a
// whole tree and queried must give the same outcome and the same values.

#include "archive/EntryReading.h"
#include "archive/InvoiceFields.h"
#include "fuzz/ScratchFolder.h"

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
    const InvoiceConversion::Result tree = InvoiceConversion::convertiFatturaInStringa(path);
    if (streamed.conversion.outcome != tree.outcome)
        std::abort();
    if (!tree.document)
        return 0;
    const InvoiceFields queried = InvoiceFields::read(*tree.document);
    if (streamed.fields.fornitore != queried.fornitore || streamed.fields.numeroFattura != queried.numeroFattura
        || streamed.fields.dataFattura != queried.dataFattura || streamed.fields.cliente != queried.cliente)
        std::abort();
    return 0;
}
