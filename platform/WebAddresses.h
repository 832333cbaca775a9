#pragma once

#include <QString>

// The program's web addresses, kept in one place. Nothing here names anyone but this program
// and the public site that tells whether the computer is online: the program's own site stands
// under the reserved domain ".example" until the project has one of its own. Each can be
// pointed elsewhere through an environment variable, so that the tests answer from a server of
// their own on this machine and never reach the internet.
namespace WebAddresses {

// The home page of a well-known public site, asked for its headers to learn whether the
// computer is online. CARTEGGIARIA_PROBE_URL replaces it.
QString probeSite();

// The program's own web site, without a final "/": it holds "/VersioneCarteggiaria.txt"
// and is where a newer version is downloaded; the about window names it. CARTEGGIARIA_SITE_URL replaces it.
QString programSite();

// The page of the program's site that takes a voluntary donation, opened by the about window.
QString donationPage();

} // namespace WebAddresses
