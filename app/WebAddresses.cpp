/*
 * Builds each of the program's web addresses from fixed text on every call.
 */
#include "app/WebAddresses.h"

namespace WebAddresses {

QUrl makerSite()
{
    return QUrl(QStringLiteral("https://carteggiaria.example/"));
}

QUrl donationPage()
{
    return QUrl(QStringLiteral("https://carteggiaria.example/donazioni/"));
}

} // namespace WebAddresses
