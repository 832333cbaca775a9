#include "archive/EntryReading.h"

#include "archive/InvoiceFieldsGatherer.h"

EntryReading EntryReading::read(const QString &path)
{
    // The fields are gathered while the file is streamed: the import holds no more of the tree
    // than the path to the node in hand.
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
