#include "archive/EntryReading.h"

EntryReading EntryReading::read(const QString &path)
{
    EntryReading reading;
    reading.conversion = InvoiceConversion::convertiFatturaInStringa(path);
    if (const std::shared_ptr<XmlDocument> document = std::move(reading.conversion.document))
        reading.fields = InvoiceFields::read(*document);
    return reading;
}
