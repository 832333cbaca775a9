/*
 * One font family is chosen for layouts drawn in pixels, and that family is applied, with sizes
 * turned into pixels, to a container's direct children.
 */
#include "platform/LayoutFonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>

namespace LayoutFonts {

QString systemFamily()
{
    static const QString liberation = QStringLiteral("Liberation Sans");
    return QFontDatabase::hasFamily(liberation) ? liberation : QApplication::font().family();
}

void apply(QWidget *container)
{
    const QString family = systemFamily();
    const QList<QWidget *> controls = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        QFont font = control->font();
        // Only a size the control's own font sets counts, and pointSize() is -1 for a font already
        // sized in pixels; 12 points then become 12 pixels.
        const bool sizeSet = (font.resolveMask() & QFont::SizeResolved) && font.pointSize() > 0;
        if (sizeSet)
            font.setPixelSize(font.pointSize());
        font.setFamily(family);
        control->setFont(font);
    }
}

} // namespace LayoutFonts
