// Linked into GUI tests that do not test start-up themselves. The application object asks
// the event loop to run its opening event, which logs in the current folder and loads the
// user's preferences; this runs it once in temporary folders before any test, so that no
// test's event processing sends it to the user's files or into another test's log.

#include "app/PreferencesModule.h"

#include "tests/support/WorkingFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StartUpSandbox : public ::testing::Environment
{
public:
    void SetUp() override
    {
        PreferencesModule::setApplicationDataFolder(m_config.path());
        WorkingFolder folder;
        QCoreApplication::processEvents();
    }

private:
    QTemporaryDir m_config;
};

const auto *const sandbox = ::testing::AddGlobalTestEnvironment(new StartUpSandbox);

} // namespace
