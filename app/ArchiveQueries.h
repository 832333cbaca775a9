#pragma once

#include <QString>
#include <QStringList>

#include "platform/TextTable.h"

// The SELECT statements that the supplier search, the two list clicks and the date filter run
// on the archive table `fatture`. Each comes in two forms: the text the log shows, with the
// user's texts put in and their quotes doubled, and the statement that actually runs, with the
// same texts bound as parameters, so that no name or search text can ever change a statement.
namespace ArchiveQueries {

struct Statement {
    // What the log shows.
    QString logged;
    // What runs, with one "?" per parameter.
    QString sql;
    QStringList parameters;
};

// Every single quote doubled, as a text inside an SQL string must have it.
QString doubledQuotes(const QString &text);

// Suppliers whose name is like the search text, with their invoice counts; rows are
// (count, name). "%" and "_" in the text are wildcards, and letter case counts only outside
// A to Z.
Statement supplierSearch(const QString &searchText);

// ID, number and date of every invoice of one supplier, whose name must match exactly.
Statement supplierInvoices(const QString &supplier);

// The file of the invoice with that ID.
Statement invoicePath(const QString &id);

// The supplier's invoices limited by the two date texts of the filter; an empty text leaves
// that end of the range open. Both ends are included; "today" is the machine's local date.
struct DateFilter {
    // 1: start only, 2: both, 3: end only, 4: neither.
    int dateCase;
    Statement statement;
};
DateFilter invoicesByDate(const QString &supplier, const QString &start, const QString &end);

} // namespace ArchiveQueries
