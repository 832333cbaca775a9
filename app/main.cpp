#include "app/App.h"
#include "app/FileAccettati.h"
#include "app/MainMenuBar.h"
#include "browser/mainWindow.h"

#include <QTimer>

int main(int argc, char **argv)
{
    FileAccettati::build();
    // Qt WebEngine shares its OpenGL context with the widgets; it must be asked for before
    // the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    App app(argc, argv);
    // The shared menu bar exists before any window opens, with the File commands bound.
    MainMenuBar::instance();
    app.bindFileMenuItems();
    // The main window is the first and default window, opened as the late step once the
    // event loop runs; App::Event_Open was queued first, so the log starts with its banner.
    QTimer::singleShot(0, &app, [] { mainWindow::instance(); });
    return app.exec();
}
