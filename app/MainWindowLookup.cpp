#include "app/MainWindowLookup.h"

#include <QApplication>

namespace MainWindowLookup {

QWidget *window()
{
    // A main window that was closed may linger until its deletion runs; the open one counts.
    QWidget *closing = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QStringLiteral("mainWindow"))
            continue;
        if (widget->isVisible())
            return widget;
        closing = widget;
    }
    return closing;
}

} // namespace MainWindowLookup
