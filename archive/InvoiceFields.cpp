#include "archive/InvoiceFields.h"

#include "xml/LibXmlHandles.h"
#include "xml/XmlDocument.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

using LibXmlHandles::XmlCharPtr;
using LibXmlHandles::XPathContextPtr;
using LibXmlHandles::XPathObjectPtr;

// The order of the paths, for the values found with them.
enum Path : std::size_t {
    SupplierDenominazione,
    SupplierNome,
    SupplierCognome,
    Numero,
    Data,
    CustomerDenominazione,
    CustomerNome,
    CustomerCognome,
};

// The paths declare no namespace prefix: they name the unprefixed elements below the root.
const std::array<const char *, InvoiceFields::kPathCount> kPaths{
    "FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/Anagrafica/Denominazione/text()",
    "FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/Anagrafica/Nome/text()",
    "FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/Anagrafica/Cognome/text()",
    "FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Numero/text()",
    "FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Data/text()",
    "FatturaElettronicaHeader/CessionarioCommittente/DatiAnagrafici/Anagrafica/Denominazione/text()",
    "FatturaElettronicaHeader/CessionarioCommittente/DatiAnagrafici/Anagrafica/Nome/text()",
    "FatturaElettronicaHeader/CessionarioCommittente/DatiAnagrafici/Anagrafica/Cognome/text()",
};

// Runs the queries on one document, from its root element.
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

std::optional<QString> partyName(const InvoiceFields::FirstValues &values, Path denominazione, Path nome, Path cognome)
{
    if (values[denominazione])
        return values[denominazione];
    if (!values[nome] || !values[cognome])
        return std::nullopt;
    return *values[cognome] + QLatin1Char(' ') + *values[nome];
}

} // namespace

const std::array<const char *, InvoiceFields::kPathCount> &InvoiceFields::paths()
{
    return kPaths;
}

InvoiceFields InvoiceFields::fromFirstValues(const FirstValues &values)
{
    InvoiceFields fields;
    fields.fornitore = partyName(values, SupplierDenominazione, SupplierNome, SupplierCognome);
    fields.numeroFattura = values[Numero].value_or(QString());
    fields.dataFattura = values[Data].value_or(QString());
    fields.cliente = partyName(values, CustomerDenominazione, CustomerNome, CustomerCognome);
    return fields;
}

InvoiceFields InvoiceFields::read(const XmlDocument &document)
{
    const Queries queries(document);
    FirstValues values;
    for (std::size_t i = 0; i < kPathCount; ++i)
        values[i] = queries.firstValue(kPaths[i]);
    return fromFirstValues(values);
}
