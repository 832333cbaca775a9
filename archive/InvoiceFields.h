#pragma once

#include <QString>

#include <optional>

class XmlDocument;

// What the archive keeps of one invoice, found with fixed paths below the document's root
// element. Only the first node a path finds counts.
class InvoiceFields
{
public:
    // A party's name: its company name, else its surname, one blank and its first name.
    // Nothing when it has no company name and lacks either of the other two.
    static std::optional<QString> fornitore(const XmlDocument &document);
    static std::optional<QString> cliente(const XmlDocument &document);
    // The first body's invoice number and date as written; empty when absent.
    static QString numeroFattura(const XmlDocument &document);
    static QString dataFattura(const XmlDocument &document);
};
