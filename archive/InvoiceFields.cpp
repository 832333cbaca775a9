/*
 * Ties the eight fixed paths to the fields of an invoice. paths() gives the gatherer the XPath
 * texts in the order of Path, and fromFirstValues reads the found values back by those same
 * indexes. Each party's name is built from its company name or from its surname and first name.
 */
#include "archive/InvoiceFields.h"

namespace {

// The order of the paths, for the values found with them.
enum Path : std::size_t {
    // Each enumerator indexes both kPaths and FirstValues, so their order must match kPaths line
    // for line.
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

// A company name that was found wins even when empty. Without one, Nome "A" and Cognome "B" give
// "B A"; with only one of the two, nothing.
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
    // A missing number or date becomes an empty string, while the parties stay empty optionals,
    // which the import treats as a failed entry.
    fields.numeroFattura = values[Numero].value_or(QString());
    fields.dataFattura = values[Data].value_or(QString());
    fields.cliente = partyName(values, CustomerDenominazione, CustomerNome, CustomerCognome);
    return fields;
}
