#pragma once

#include <QUrl>

// The program's own places on the web, kept together so that moving the site means changing
// one file. Nothing here names anyone but this program: the site stands under the reserved
// domain ".example" until the project has one of its own.
namespace WebAddresses {

// The maker's site, named in the about window.
QUrl makerSite();
// The page that takes a voluntary donation, opened by the about window's button.
QUrl donationPage();

} // namespace WebAddresses
