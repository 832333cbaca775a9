// One entry of the working folder as the import reads it: the per-file conversion
// (convertiFatturaInStringa, plain XML or envelope by the file's name) and the four values
// the archive keeps of the invoice. The input is staged as a file; content that opens like
// XML is named as plain XML, anything else as an envelope.

#include "archive/EntryReading.h"
#include "fuzz/ScratchFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const bool looksLikeXml = bytes.trimmed().startsWith('<') || bytes.startsWith("\xEF\xBB\xBF");
    const QString path = ScratchFolder::write(
        looksLikeXml ? QStringLiteral("IT01234567890_00001.xml")
                     : QStringLiteral("IT01234567890_00001.xml.p7m"),
        bytes);
    EntryReading::read(path);
    return 0;
}
