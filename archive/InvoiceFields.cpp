#include "archive/InvoiceFields.h"

#include "browser/LibXmlHandles.h"
#include "browser/XmlDocument.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

using LibXmlHandles::XmlCharPtr;
using LibXmlHandles::XPathContextPtr;
using LibXmlHandles::XPathObjectPtr;

// Runs the queries on one document, from its root element. The paths declare no namespace
// prefix: they name the unprefixed elements below the root.
class Queries
{
public:
    explicit Queries(const XmlDocument &document)
        : m_context(xmlXPathNewContext(document.handle()))
    {
        if (m_context)
            m_context->node = xmlDocGetRootElement(document.handle());
    }

    // The value of the first node the path finds, or nothing when it finds none.
    std::optional<QString> firstValue(const char *path) const
    {
        if (!m_context || !m_context->node)
            return std::nullopt;
        XPathObjectPtr found(xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path), m_context.get()));
        if (!found || found->type != XPATH_NODESET || !found->nodesetval || found->nodesetval->nodeNr == 0)
            return std::nullopt;
        XmlCharPtr text(xmlNodeGetContent(found->nodesetval->nodeTab[0]));
        return text ? QString::fromUtf8(reinterpret_cast<const char *>(text.get())) : QString();
    }

private:
    XPathContextPtr m_context;
};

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

std::optional<QString> partyName(const Queries &queries, const PartyPaths &paths)
{
    if (std::optional<QString> company = queries.firstValue(paths.denominazione))
        return company;
    const std::optional<QString> nome = queries.firstValue(paths.nome);
    const std::optional<QString> cognome = queries.firstValue(paths.cognome);
    if (!nome || !cognome)
        return std::nullopt;
    return *cognome + QLatin1Char(' ') + *nome;
}

} // namespace

InvoiceFields InvoiceFields::read(const XmlDocument &document)
{
    const Queries queries(document);
    InvoiceFields fields;
    fields.fornitore = partyName(queries, kSupplier);
    fields.numeroFattura = queries.firstValue("FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Numero/text()").value_or(QString());
    fields.dataFattura = queries.firstValue("FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Data/text()").value_or(QString());
    fields.cliente = partyName(queries, kCustomer);
    return fields;
}
