#include "archive/EntryReading.h"

#include "archive/InvoiceFieldsGatherer.h"

EntryReading EntryReading::read(const QString &path)
{
    // The fields are gathered while the file is streamed: the import never holds a whole tree.
    InvoiceFieldsGatherer gatherer;
    EntryReading reading;
    reading.conversion = InvoiceConversion::convertiFatturaInStringa(path, [&gatherer](const _xmlNode &node, int depth) {
        gatherer.feed(node, depth);
        return true;
    });
    if (reading.conversion.outcome == InvoiceConversion::Outcome::Invoice)
        reading.fields = gatherer.fields();
    return reading;
}
