#pragma once

#include <QString>

#include <array>
#include <optional>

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

    // The fixed paths, XPath below the root element, each ending in "text()".
    static constexpr std::size_t kPathCount = 8;
    static const std::array<const char *, kPathCount> &paths();
    // The value of the first node each path finds, or nothing when it finds none.
    using FirstValues = std::array<std::optional<QString>, kPathCount>;
    static InvoiceFields fromFirstValues(const FirstValues &values);
};
