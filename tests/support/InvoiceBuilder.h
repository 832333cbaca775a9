#pragma once

#include <QByteArray>
#include <QString>

// Small FatturaPA invoices with chosen parties, number and date, for tests and benchmarks.
namespace InvoiceBuilder {

// A party named by its company name, or by first name and surname; an empty text leaves
// that element out.
struct Party {
    QString denominazione;
    QString nome;
    QString cognome;
};

Party company(const QString &denominazione);
Party person(const QString &nome, const QString &cognome);

struct Invoice {
    Party fornitore = company(QStringLiteral("Cartoleria Rossi S.r.l."));
    Party cliente = person(QStringLiteral("Mario"), QStringLiteral("Bianchi"));
    QString numero = QStringLiteral("1"); // empty: no Numero element
    QString data = QStringLiteral("2019-03-07"); // empty: no Data element
    int lines = 1;  // detail lines, to make the file bigger
    int bodies = 1; // each further body numbered after the first with a "-b<n>" suffix
};

// The invoice as UTF-8 XML text.
QByteArray xml(const Invoice &invoice);

} // namespace InvoiceBuilder
