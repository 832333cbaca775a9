// The preferences file as the program reads it at start-up, and written back: whatever
// Load accepts, the writer must put into a file that Load reads as the very same values.
// (Save itself only adds QSaveFile around the writer, whose flush to disk would slow each
// run a hundredfold; the text is written here the same way, without it.)

#include "app/PreferencesModule.h"
#include "fuzz/ScratchFolder.h"
#include "platform/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using PreferencesModule::Prefs;

namespace {

const QString kName = QStringLiteral("Carteggiaria");

void writePreferencesFile(const QByteArray &bytes)
{
    ScratchFolder::write(kName + QLatin1Char('/') + kName + QStringLiteral(".pref"), bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool pointed = [] {
        PreferencesModule::setApplicationDataFolder(ScratchFolder::path());
        return true;
    }();
    (void)pointed;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    writePreferencesFile(bytes);
    Prefs prefs(kName);
    if (!prefs.Load())
        return 0;
    prefs.Get(QStringLiteral("dirLavoro")).toString();

    // Qt's JSON reader drops a raw UTF-8 byte-order mark at the start of any name or text
    // (after sorting the names with it), so such a file reads back as other values; only
    // the comparison below is skipped for it, the reading above still runs.
    if (bytes.indexOf("\xEF\xBB\xBF", 1) >= 0)
        return 0;

    writePreferencesFile(JsonWriter::indented(prefs.mPreferences));
    Prefs again(kName);
    if (!again.Load() || again.mPreferences != prefs.mPreferences)
        std::abort();
    return 0;
}
