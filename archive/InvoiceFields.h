#pragma once

#include <QString>

#include <optional>

class XmlDocument;

// What the archive keeps of one invoice, found with fixed paths below the document's root
// element. Only the first node a path finds counts.
struct InvoiceFields {
    // A party's name: its company name, else its surname, one blank and its first name.
    // Nothing when it has no company name and lacks either of the other two.
    std::optional<QString> fornitore;
    // The first body's invoice number and date as written; empty when absent.
    QString numeroFattura;
    QString dataFattura;
    std::optional<QString> cliente;

    static InvoiceFields read(const XmlDocument &document);
};
