// The File menu commands of App. They reach into the main window and the other windows, which
// themselves build on App, so they are kept apart from App.cpp in a library of their own that
// only the program (and the tests of these commands) link.

#include "app/App.h"

#include "app/MainMenuBar.h"
#include "app/aboutWindow.h"
#include "archive/preferenzeWindow.h"
#include "browser/mainWindow.h"

namespace {

// A window that is already open comes forward as it is: never a second one. One the user has
// minimised is brought back first; asking it to come forward is not enough for that.
void bringForward(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void App::bindFileMenuItems()
{
    MainMenuBar::bind(QStringLiteral("FileAbout"), this, [this] { return _FileAbout_Action(); });
    MainMenuBar::bind(QStringLiteral("FilePreferenze"), this, [this] { return _FilePreferenze_Action(); });
    MainMenuBar::bind(QStringLiteral("FileCaricafattura"), this, [this] { return _FileCaricafattura_Action(); });
    MainMenuBar::bind(QStringLiteral("FileStampafattura"), this, [this] { return _FileStampafattura_Action(); });
    MainMenuBar::bind(QStringLiteral("FileMostrailmanuale"), this, [this] { return _FileMostrailmanuale_Action(); });
}

bool App::_FileAbout_Action()
{
    bringForward(aboutWindow::instance());
    return true;
}

bool App::_FilePreferenze_Action()
{
    bringForward(preferenzeWindow::instance());
    return true;
}

bool App::_FileCaricafattura_Action()
{
    mainWindow::instance()->scegliECaricaFattura();
    return true;
}

// Whatever the view shows is printed, the manual included.
bool App::_FileStampafattura_Action()
{
    mainWindow::instance()->gui_stampaFatturaSingola_Action();
    return true;
}

bool App::_FileMostrailmanuale_Action()
{
    mainWindow::instance()->mostraManuale();
    return true;
}
