#pragma once

#include "archive/InvoiceConversion.h"
#include "archive/InvoiceFields.h"

// One entry of the working folder read as an invoice, with the four values the archive keeps
// of it. Pure work on a file: any thread may do it, and the import logs the outcome later,
// in the folder's order.
struct EntryReading {
    InvoiceConversion::Result conversion; // streamed: no document
    InvoiceFields fields;

    static EntryReading read(const QString &path);
};
