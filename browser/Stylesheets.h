#pragma once

#include <QByteArray>
#include <QString>

// The XSLT stylesheets the program carries, compiled into it, each reached by the text of
// its row in the stylesheet chooser.
namespace Stylesheets {

// Row texts of the chooser.
inline const QString Standard = QStringLiteral("Standard");
inline const QString Ministeriale = QStringLiteral("Ministeriale");
inline const QString AssoSoftware = QStringLiteral("AssoSoftware");

// The stylesheet text (UTF-8) behind a chooser row; empty for a row the program carries
// no stylesheet for, which then renders nothing.
QByteArray text(const QString &rowName);

// The text of a carried stylesheet by its file name ("AssoSoftware.xsl"), for a sheet that
// imports another; empty for any name that is not exactly one of the carried files.
QByteArray byFileName(const QString &fileName);

} // namespace Stylesheets
