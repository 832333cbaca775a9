/*
 * Loads the program's picture files from one folder and keeps each loaded image for the rest of
 * the run. Each accessor, made by the macro below, owns a static cache and hands it with its file
 * name to a shared helper. The helper joins the name to folder() and fills the cache only when the
 * load gives a picture. The folder is the setFolder override or, when that is empty, "resources"
 * beside the program. It is read at each load that has not yet succeeded, so a picture already
 * cached is never reloaded after the folder changes.
 */
#include "app/Pictures.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace Pictures {
namespace {

// The override lives in a function-local static, built on first use; empty means no override.
QString &folderOverride()
{
    static QString folder;
    return folder;
}

// The cache is filled only by a load that gave a picture, so a missing file is asked for
// again on the next call.
const QImage *cached(std::unique_ptr<QImage> &cache, const char *fileName)
{
    if (!cache) {
        // For example, with the default folder and "save_16.png" the path is the program's folder,
        // then resources/save_16.png. A null image means the file is missing or unreadable.
        QImage image(QDir(folder()).filePath(QString::fromLatin1(fileName)));
        if (!image.isNull())
            cache = std::make_unique<QImage>(std::move(image));
    }
    // Null after a failed load; after a success, the same pointer on every call, valid until the
    // program ends.
    return cache.get();
}

} // namespace

void setFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}

// Each expansion defines one accessor with its own static cache, so each picture loads on its own
// and one failure leaves the others untouched.
#define CARTEGGIARIA_PICTURE(accessor, file)          \
    const QImage *accessor()                          \
    {                                                 \
        static std::unique_ptr<QImage> cache;         \
        return cached(cache, file);                   \
    }

CARTEGGIARIA_PICTURE(help_24, "help_24.png")
CARTEGGIARIA_PICTURE(help_16, "help_16.png")
CARTEGGIARIA_PICTURE(WitchHaticon128, "Witch-Hat-icon-128.jpg")
CARTEGGIARIA_PICTURE(apps_16, "apps_16.png")
CARTEGGIARIA_PICTURE(message_KO, "Cancel__Red.png")
CARTEGGIARIA_PICTURE(message_Warning, "Warning_Triangle.png")
CARTEGGIARIA_PICTURE(message_OK, "Checked_Shield_Green.png")
CARTEGGIARIA_PICTURE(save_24, "save_24.png")
CARTEGGIARIA_PICTURE(portaaperta_16, "portaaperta_16.png")
CARTEGGIARIA_PICTURE(save_16, "save_16.png")
CARTEGGIARIA_PICTURE(print_16, "print_16.png")
CARTEGGIARIA_PICTURE(prefs_16, "prefs_16.png")
CARTEGGIARIA_PICTURE(ref_24, "ref_24.png")
CARTEGGIARIA_PICTURE(foldr_24, "foldr_24.png")
CARTEGGIARIA_PICTURE(srch_24, "srch_24.png")
CARTEGGIARIA_PICTURE(cal_24, "cal_24.png")
CARTEGGIARIA_PICTURE(vcc_leftarrow, "vcc_leftarrow.png")
CARTEGGIARIA_PICTURE(vcc_rightarrow, "vcc_rightarrow.png")
CARTEGGIARIA_PICTURE(PayPal, "PayPal.png")
CARTEGGIARIA_PICTURE(print_24, "print_24.png")
CARTEGGIARIA_PICTURE(trash_24, "trash_24.png")

#undef CARTEGGIARIA_PICTURE

} // namespace Pictures
