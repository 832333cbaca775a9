#include "archive/EntryReading.h"

#include "archive/InvoiceFields.h"

EntryReading EntryReading::read(const QString &path)
{
    EntryReading reading;
    reading.conversion = InvoiceConversion::convertiFatturaInStringa(path);
    if (const std::shared_ptr<XmlDocument> document = std::move(reading.conversion.document)) {
        reading.fornitore = InvoiceFields::fornitore(*document);
        reading.numeroFattura = InvoiceFields::numeroFattura(*document);
        reading.dataFattura = InvoiceFields::dataFattura(*document);
        reading.cliente = InvoiceFields::cliente(*document);
    }
    return reading;
}
