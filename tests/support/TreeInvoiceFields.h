#pragma once

#include "archive/InvoiceFields.h"

class XmlDocument;

// The invoice's fields as the fixed paths' XPath queries find them in the whole tree: the
// reference the import's streamed gathering is checked against.
namespace TreeInvoiceFields {

InvoiceFields read(const XmlDocument &document);

} // namespace TreeInvoiceFields
