#pragma once

#include "archive/InvoiceConversion.h"

#include <QString>

#include <optional>

// One entry of the working folder read as an invoice, with the four values the archive keeps
// of it. Pure work on a file: any thread may do it, and the import logs the outcome later,
// in the folder's order.
struct EntryReading {
    InvoiceConversion::Result conversion; // its document already dropped
    std::optional<QString> fornitore;
    QString numeroFattura;
    QString dataFattura;
    std::optional<QString> cliente;

    static EntryReading read(const QString &path);
};
