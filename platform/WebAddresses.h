#pragma once

#include <QString>

// The program's web addresses, kept in one place: the public site that tells whether the
// computer is online, and the program's own site. The latter is a name under the reserved
// domain ".example", which never resolves, so until it names a real site the version check
// says it could not read the version file. Each address can be pointed elsewhere through an
// environment variable, so that the tests answer from a server of their own on this machine.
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
