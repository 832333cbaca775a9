#include "app/MainMenuBar.h"

#include "app/Pictures.h"
#include "app/messageWindow.h"
#include "platform/FocusedText.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace {

struct MenuItemBinding {
    QString itemName;
    QPointer<QObject> context;
    std::function<bool()> handler;
};

std::vector<MenuItemBinding> &bindings()
{
    static std::vector<MenuItemBinding> list;
    return list;
}

struct ItemDescription {
    const char *name;
    const char *text; // nullptr makes a separator
    const char *shortcut;
    const QImage *(*icon)();
};

void addItem(QMenu *menu, const ItemDescription &item)
{
    QAction *action = item.text ? menu->addAction(QString::fromUtf8(item.text)) : menu->addSeparator();
    action->setObjectName(QString::fromLatin1(item.name));
    if (item.shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
    if (item.icon) {
        if (const QImage *picture = item.icon())
            action->setIcon(QIcon(QPixmap::fromImage(*picture)));
    }
}

QMenu *addNamedMenu(QMenuBar *bar, const char *name, const char *text)
{
    QMenu *menu = bar->addMenu(QString::fromLatin1(text));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

void connectBinding(MainMenuBar *bar, const MenuItemBinding &binding)
{
    QAction *action = bar->findChild<QAction *>(binding.itemName);
    if (!action || !binding.context)
        return;
    QObject::connect(action, &QAction::triggered, binding.context, [handler = binding.handler] { handler(); });
}

// The quit item ends the program the way closing the windows does, so every window's close
// handler runs first (the main window saves the preferences there). A window that refuses to
// close keeps the program running. A message that a close handler shows (the preferences could
// not be saved) stays on screen, and the program ends once the user has pressed its OK.
void quitProgram()
{
    QList<QPointer<QWidget>> openWindows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<messageWindow *>(window))
            openWindows.append(window);
    }
    for (const QPointer<QWidget> &window : openWindows) {
        if (window && window->isVisible() && !window->close())
            return;
    }
    if (messageWindow *message = messageWindow::existing()) {
        QObject::connect(message, &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
        return;
    }
    QCoreApplication::quit();
}

} // namespace

QPointer<MainMenuBar> MainMenuBar::s_instance;

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));
    buildFileMenu();
    buildEditMenu();
}

MainMenuBar::~MainMenuBar() = default;

MainMenuBar *MainMenuBar::instance()
{
    if (!s_instance) {
        s_instance = new MainMenuBar;
        s_instance->applyBindings();
    }
    return s_instance;
}

MainMenuBar *MainMenuBar::existing()
{
    return s_instance;
}

void MainMenuBar::bind(const QString &itemName, QObject *context, std::function<bool()> handler)
{
    bindings().push_back({itemName, context, std::move(handler)});
    if (s_instance)
        connectBinding(s_instance, bindings().back());
}

void MainMenuBar::applyBindings()
{
    for (const MenuItemBinding &binding : bindings())
        connectBinding(this, binding);
}

void MainMenuBar::buildFileMenu()
{
    static const ItemDescription items[] = {
        {"FileCaricafattura", "Carica fattura...", "Ctrl+O", &Pictures::save_16},
        {"FileStampafattura", "Stampa fattura...", "Ctrl+P", &Pictures::print_16},
        {"FilePreferenze", "Preferenze...", "Ctrl+I", &Pictures::apps_16},
        {"UntitledSeparator", nullptr, nullptr, nullptr},
        {"FileMostrailmanuale", "Mostra il manuale", nullptr, &Pictures::prefs_16},
        {"FileAbout", "Informazioni su...", nullptr, &Pictures::help_16},
        {"FileQuit", "Esci dal programma", nullptr, &Pictures::portaaperta_16},
    };
    QMenu *menu = addNamedMenu(this, "FileMenu", "&File");
    for (const ItemDescription &item : items)
        addItem(menu, item);

    QAction *quit = menu->findChild<QAction *>(QStringLiteral("FileQuit"));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &quitProgram);
}

void MainMenuBar::buildEditMenu()
{
    static const ItemDescription items[] = {
        {"EditUndo", "&Undo", "Ctrl+Z", nullptr},
        {"EditSeparator1", nullptr, nullptr, nullptr},
        {"EditCut", "Cu&t", "Ctrl+X", nullptr},
        {"EditCopy", "&Copy", "Ctrl+C", nullptr},
        {"EditPaste", "&Paste", "Ctrl+V", nullptr},
        {"EditClear", "&Delete", nullptr, nullptr},
        {"EditSeparator2", nullptr, nullptr, nullptr},
        {"EditSelectAll", "Select &All", "Ctrl+A", nullptr},
    };
    QMenu *menu = addNamedMenu(this, "EditMenu", "&Edit");
    for (const ItemDescription &item : items)
        addItem(menu, item);

    // In a text field or a text area the items do what the control's own shortcuts do, in
    // whichever window shows the bar. The HTML view takes them for itself while it has the
    // focus (the main window binds them there); Undo is left to nobody.
    static const struct {
        const char *name;
        FocusedText::Command command;
    } textCommands[] = {
        {"EditCut", FocusedText::Command::Cut},
        {"EditCopy", FocusedText::Command::Copy},
        {"EditPaste", FocusedText::Command::Paste},
        {"EditClear", FocusedText::Command::Delete},
        {"EditSelectAll", FocusedText::Command::SelectAll},
    };
    for (const auto &item : textCommands)
        connect(menu->findChild<QAction *>(QString::fromLatin1(item.name)), &QAction::triggered, this,
                [command = item.command] { FocusedText::edit(command); });
}
