#include "tests/support/TestRun.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Pictures and fonts need a GUI application; the platform is offscreen in tests.
    QGuiApplication app(argc, argv);
    return runAllTestsShowingSkips();
}
