#include "archive/InvoiceFields.h"

#include "browser/LibXmlHandles.h"
#include "browser/XmlDocument.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

using LibXmlHandles::XmlCharPtr;
using LibXmlHandles::XPathContextPtr;
using LibXmlHandles::XPathObjectPtr;

// The value of the first node the path finds from the root element, or nothing when it
// finds none. The paths declare no namespace prefix: they name the unprefixed elements
// below the root.
std::optional<QString> firstValue(const XmlDocument &document, const char *path)
{
    xmlDoc *doc = document.handle();
    xmlNode *root = xmlDocGetRootElement(doc);
    if (!root)
        return std::nullopt;
    XPathContextPtr context(xmlXPathNewContext(doc));
    if (!context)
        return std::nullopt;
    context->node = root;
    XPathObjectPtr found(xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path), context.get()));
    if (!found || found->type != XPATH_NODESET || !found->nodesetval || found->nodesetval->nodeNr == 0)
        return std::nullopt;
    XmlCharPtr text(xmlNodeGetContent(found->nodesetval->nodeTab[0]));
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text.get())) : QString();
}

struct PartyPaths {
    const char *denominazione;
    const char *nome;
    const char *cognome;
};

constexpr PartyPaths kSupplier{
    "FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/Anagrafica/Denominazione/text()",
    "FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/Anagrafica/Nome/text()",
    "FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/Anagrafica/Cognome/text()",
};

constexpr PartyPaths kCustomer{
    "FatturaElettronicaHeader/CessionarioCommittente/DatiAnagrafici/Anagrafica/Denominazione/text()",
    "FatturaElettronicaHeader/CessionarioCommittente/DatiAnagrafici/Anagrafica/Nome/text()",
    "FatturaElettronicaHeader/CessionarioCommittente/DatiAnagrafici/Anagrafica/Cognome/text()",
};

std::optional<QString> partyName(const XmlDocument &document, const PartyPaths &paths)
{
    if (std::optional<QString> company = firstValue(document, paths.denominazione))
        return company;
    const std::optional<QString> nome = firstValue(document, paths.nome);
    const std::optional<QString> cognome = firstValue(document, paths.cognome);
    if (!nome || !cognome)
        return std::nullopt;
    return *cognome + QLatin1Char(' ') + *nome;
}

} // namespace

std::optional<QString> InvoiceFields::fornitore(const XmlDocument &document)
{
    return partyName(document, kSupplier);
}

std::optional<QString> InvoiceFields::cliente(const XmlDocument &document)
{
    return partyName(document, kCustomer);
}

QString InvoiceFields::numeroFattura(const XmlDocument &document)
{
    return firstValue(document, "FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Numero/text()").value_or(QString());
}

QString InvoiceFields::dataFattura(const XmlDocument &document)
{
    return firstValue(document, "FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Data/text()").value_or(QString());
}
