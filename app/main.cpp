#include "app/App.h"
#include "app/FileAccettati.h"
#include "app/MainMenuBar.h"
#include "browser/mainWindow.h"

int main(int argc, char **argv)
{
    FileAccettati::build();
    App app(argc, argv);
    // The shared menu bar exists before any window opens, with the File commands bound.
    MainMenuBar::instance();
    app.bindFileMenuItems();
    // The main window is the first and default window; App::Event_Open runs once the event
    // loop starts, independently of it.
    mainWindow::instance();
    return app.exec();
}
