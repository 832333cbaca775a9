/*
 * Tests that WebAddresses gives two http addresses of its own, each replaced by the value of its
 * environment variable when that is set.
 */
#include "platform/WebAddresses.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(WebAddressesTest, ProgramsOwnAddressesUnlessPointedElsewhere)
{
    // The variables are cleared here and again at the end, so no value reaches other tests in the
    // same process.
    qunsetenv("CARTEGGIARIA_PROBE_URL");
    qunsetenv("CARTEGGIARIA_SITE_URL");
    for (const QString &address : {WebAddresses::probeSite(), WebAddresses::programSite()}) {
        const QUrl url(address);
        EXPECT_TRUE(url.isValid()) << address.toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("http"));
    }
    EXPECT_FALSE(WebAddresses::programSite().endsWith(QLatin1Char('/')));

    qputenv("CARTEGGIARIA_PROBE_URL", "http://127.0.0.1:8080/");
    qputenv("CARTEGGIARIA_SITE_URL", "http://127.0.0.1:8081//");
    // The probe address comes back exactly as given, its trailing slash kept.
    EXPECT_EQ(WebAddresses::probeSite(), QStringLiteral("http://127.0.0.1:8080/"));
    // The version file's path is joined with "/": the site is kept without one at its end.
    EXPECT_EQ(WebAddresses::programSite(), QStringLiteral("http://127.0.0.1:8081"));
    qunsetenv("CARTEGGIARIA_PROBE_URL");
    qunsetenv("CARTEGGIARIA_SITE_URL");
}

} // namespace
