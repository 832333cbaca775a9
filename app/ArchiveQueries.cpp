#include "app/ArchiveQueries.h"

namespace ArchiveQueries {

namespace {

const QString kInvoicesOf = QStringLiteral("SELECT ID, numeroFattura, dataFattura FROM fatture WHERE fornitore = ");

// A closed range with no start runs from the first day a date text can name, which also
// leaves out the invoices that carry no date at all.
const QString kEarliestDate = QStringLiteral("0000-01-01");

// SQLite's own date('now') is the date in UTC, which in Italy is still yesterday for the
// first hour or two after midnight.
const QString kLocalToday = QStringLiteral("date('now','localtime')");

} // namespace

QString doubledQuotes(const QString &text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
}

Statement supplierSearch(const QString &searchText)
{
    // The text is bound into the very pattern the log shows, so the database compares exactly
    // as the logged statement would: "%" and "_" stay wildcards, letter case is ignored for A to
    // Z only. There is no ESCAPE clause, so a backslash is a plain character there as well.
    return {QStringLiteral("SELECT COUNT(*), fornitore FROM fatture WHERE fornitore LIKE '%") + doubledQuotes(searchText)
                + QStringLiteral("%' GROUP BY fornitore;"),
            QStringLiteral("SELECT COUNT(*), fornitore FROM fatture WHERE fornitore LIKE '%' || ? || '%' GROUP BY fornitore;"),
            {searchText}};
}

Statement supplierInvoices(const QString &supplier)
{
    return {kInvoicesOf + QLatin1Char('\'') + doubledQuotes(supplier) + QStringLiteral("';"),
            kInvoicesOf + QStringLiteral("?;"),
            {supplier}};
}

Statement invoicePath(const QString &id)
{
    // An ID compared as a bound text still finds the integer: the column's affinity turns it
    // into a number first.
    return {QStringLiteral("SELECT percorsoFile FROM fatture WHERE ID = ") + id + QLatin1Char(';'),
            QStringLiteral("SELECT percorsoFile FROM fatture WHERE ID = ?;"),
            {id}};
}

DateFilter invoicesByDate(const QString &supplier, const QString &start, const QString &end)
{
    const QString logged = kInvoicesOf + QLatin1Char('\'') + doubledQuotes(supplier);
    const QString sql = kInvoicesOf + QLatin1Char('?');
    const auto dateText = [](const QString &date) { return QStringLiteral("date('") + date + QStringLiteral("')"); };
    const QString between = QStringLiteral(" AND dataFattura BETWEEN ");
    const QString betweenParameters = between + QStringLiteral("date(?) AND date(?);");

    if (!start.isEmpty() && end.isEmpty()) {
        return {1,
                {logged + QLatin1Char('\'') + between + dateText(start) + QStringLiteral(" AND ") + kLocalToday
                     + QLatin1Char(';'),
                 sql + between + QStringLiteral("date(?) AND ") + kLocalToday + QLatin1Char(';'),
                 {supplier, start}}};
    }
    if (!start.isEmpty()) {
        return {2,
                {logged + QLatin1Char('\'') + between + dateText(start) + QStringLiteral(" AND ") + dateText(end)
                     + QLatin1Char(';'),
                 sql + betweenParameters,
                 {supplier, start, end}}};
    }
    if (!end.isEmpty()) {
        return {3,
                {logged + QLatin1Char('\'') + between + dateText(kEarliestDate) + QStringLiteral(" AND ")
                     + dateText(end) + QLatin1Char(';'),
                 sql + betweenParameters,
                 {supplier, kEarliestDate, end}}};
    }
    return {4, {logged + QStringLiteral("';"), sql + QLatin1Char(';'), {supplier}}};
}

} // namespace ArchiveQueries
