#pragma once

#include <QByteArray>
#include <QString>

class XmlDocument;

// Runs an XSLT 1.0 stylesheet given as text over a parsed document (libxslt), with
// format-number and decimal-format, output method "html". The stylesheet text may begin
// with a UTF-8 byte-order mark and its lines may end in carriage returns alone.
namespace XsltTransformer {

struct Result {
    bool ok = false;
    QByteArray html; // the serialised result (UTF-8)
    QString error;   // what went wrong when !ok
};

Result transform(const XmlDocument &document, const QByteArray &stylesheetText);

} // namespace XsltTransformer
