/*
 * Each address comes from its environment variable when that is set and not empty, and otherwise
 * from the built-in default.
 */
#include "platform/WebAddresses.h"

#include <QtGlobal>

namespace {

QString addressOr(const char *variable, const QString &address)
{
    const QString configured = qEnvironmentVariable(variable);
    return configured.isEmpty() ? address : configured;
}

} // namespace

namespace WebAddresses {

QString probeSite()
{
    return addressOr("CARTEGGIARIA_PROBE_URL", QStringLiteral("http://www.google.com/"));
}

QString programSite()
{
    QString site = addressOr("CARTEGGIARIA_SITE_URL", QStringLiteral("http://carteggiaria.example"));
    // Every trailing "/" goes, so donationPage() joins its path with exactly one slash.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString donationPage()
{
    return programSite() + QStringLiteral("/donazioni/");
}

} // namespace WebAddresses
