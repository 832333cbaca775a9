#include "app/App.h"
#include "app/PreferencesModule.h"
#include "tests/support/TestRun.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // As in the program: Qt WebEngine needs this before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    App app(argc, argv);
    // The application's opening event logs into the current folder and loads the user's
    // preferences whenever a test first lets events run: keep both away from the user's
    // files and the build tree.
    QTemporaryDir config;
    QTemporaryDir current;
    PreferencesModule::setApplicationDataFolder(config.path());
    QDir::setCurrent(current.path());
    return runAllTestsShowingSkips();
}
