#include "browser/InvoicePage.h"

#include "browser/XsltTransformer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kPageName = QStringLiteral("fattura.html");

// The transform writes UTF-8, and names it in a meta element only when the page has a head;
// a page read from a file without one would have its encoding guessed. A byte-order mark
// settles it before anything else.
const QByteArray kUtf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

InvoicePage::InvoicePage() = default;

InvoicePage::~InvoicePage() = default;

InvoicePage::Result InvoicePage::render(const XmlDocument &document, const QByteArray &stylesheetText)
{
    const XsltTransformer::Result transformed = XsltTransformer::transform(document, stylesheetText);
    const QByteArray html = transformed.ok ? transformed.html : messagePage(transformed.error);

    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/carteggiaria-XXXXXX"));
    if (!folder->isValid())
        return {QUrl(), folder->errorString()};
    const QString path = folder->filePath(kPageName);
    QFile page(path);
    if (!page.open(QIODevice::WriteOnly) || page.write(kUtf8ByteOrderMark) != kUtf8ByteOrderMark.size()
        || page.write(html) != html.size() || !page.flush())
        return {QUrl(), page.errorString()};
    page.close();

    m_folder = std::move(folder);
    return {QUrl::fromLocalFile(path), QString()};
}

QByteArray InvoicePage::messagePage(const QString &text)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><pre>%1</pre></body></html>")
        .arg(text.toHtmlEscaped())
        .toUtf8();
}
