#include "app/WebAddresses.h"

namespace WebAddresses {

QUrl makerSite()
{
    return QUrl(QStringLiteral("https://carteggiaria.it/"));
}

QUrl donationPage()
{
    return QUrl(QStringLiteral("https://carteggiaria.it/donazioni/"));
}

} // namespace WebAddresses
