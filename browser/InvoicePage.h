#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QTemporaryDir;
class XmlDocument;

// The rendered invoice as the HTML view loads it: the stylesheet's HTML written to a page file
// in a temporary folder of its own. The view refuses HTML handed over as text beyond 2 MB, and
// an invoice with a few thousand lines goes past that; a file has no such limit, and its folder
// is the base that relative references in the page resolve against.
// Each render writes a new folder and drops the one before, which the view has loaded by then;
// the last page stays until the object goes.
class InvoicePage
{
public:
    struct Result {
        QUrl url;      // the page file; empty when it could not be written
        QString error; // why no page could be written
    };

    InvoicePage();
    ~InvoicePage();
    InvoicePage(const InvoicePage &) = delete;
    InvoicePage &operator=(const InvoicePage &) = delete;

    // Transforms the document with the stylesheet text and writes the result. When the transform
    // fails, the page shows the transformer's message instead of the invoice.
    Result render(const XmlDocument &document, const QByteArray &stylesheetText);

    // A page that shows `text` as it is, markup and all.
    static QByteArray messagePage(const QString &text);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};
