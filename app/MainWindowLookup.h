#pragma once

#include <QString>
#include <QWidget>

// The application shell and the date picker are built below the main window and cannot name
// its class; they reach its controls by name, the way the window's own accessors find them.
namespace MainWindowLookup {

// The open main window, or nullptr when none is open.
QWidget *window();

// The control of that name and class in the open main window, or nullptr.
template <typename Control>
Control *control(const QString &name)
{
    QWidget *main = window();
    return main ? main->findChild<Control *>(name) : nullptr;
}

} // namespace MainWindowLookup
