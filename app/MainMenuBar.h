#pragma once

#include <QMenuBar>
#include <QPointer>

#include <functional>

class QMenu;

// The program's only menu bar, with the File and Edit menus. One shared instance serves every
// window that shows a menu bar. Each menu is a QMenu named "FileMenu" or "EditMenu" (its
// menuAction() carries the same name) and each item is a QAction named after the item, so
// MainMenuBar::instance()->findChild<QAction *>("EditCopy") finds it.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    ~MainMenuBar() override;

    // The shared menu bar, built on the first call. A window that adopts it with
    // QMainWindow::setMenuBar owns it from then on; when that window goes, the next call
    // builds the bar anew, with the bindings made so far.
    static MainMenuBar *instance();
    // The shared menu bar when it exists, else nullptr: builds nothing.
    static MainMenuBar *existing();

    // Binds the item of that name to a handler for the rest of the run: choosing the item
    // calls the handler, on this bar and on any bar built later, as long as the context
    // object lives. The handler answers whether it handled the item.
    static void bind(const QString &itemName, QObject *context, std::function<bool()> handler);

private:
    MainMenuBar();

    void buildFileMenu();
    void buildEditMenu();
    void applyBindings();

    static QPointer<MainMenuBar> s_instance;
};
