#pragma once

#include <QString>

#include <climits>

// The bounds within which the program reads a document it did not write, and the words it
// refuses one with, in one place. Invoices come from strangers: every bound is set where no
// real invoice comes near it and a hostile file can neither hold the program nor fill its
// memory.
class XmlLimits
{
public:
    // The exchange system carries invoice files of a few megabytes; a file many times larger
    // is something else (a video, an archive). The viewer and the import refuse one by its
    // size before reading it.
    static constexpr qint64 kMaxFileBytes = 100 * 1024 * 1024;
    // libxml2 takes the length of a document in memory as an int.
    static constexpr qint64 kMaxDocumentBytes = INT_MAX;
    // However small its text, no tree may take more than about this much memory (counted as
    // the parser builds it).
    static constexpr qint64 kMaxTreeBytes = qint64(1) << 30;
    // libxml2 checks a start tag's attributes and namespace declarations against each other,
    // at a cost that grows with their square; an invoice's elements carry a handful.
    static constexpr int kMaxAttributes = 256;
    // libxml2 looks a prefix up through every namespace declared on the open elements.
    static constexpr int kMaxNamespacesInScope = 256;
    // Invoices carry no document type declaration; other XML keeps its internal subset small.
    static constexpr qint64 kMaxInternalSubsetBytes = 64 * 1024;
    // What the declarations of the document type build (content models node by node,
    // enumerations, entity values and defaults), however often parameter entities repeat them.
    static constexpr qint64 kMaxDeclarationBytes = 8 * 1024 * 1024;
    // Entity text beyond the document's own size plus this margin is refused. Invoices use no
    // entities of their own at all, so the margin only has to be generous for other XML.
    static constexpr qint64 kEntityExpansionMargin = 10 * 1024 * 1024;

    static QString fileTooLarge();
    static QString documentTooLarge();
    static QString tooManyAttributes(qint64 line);
    static QString tooManyNamespaces(qint64 line);
    static QString internalSubsetTooLong();
    static QString declaredEncodingDiffers();
    static QString entitiesTooLarge();
    static QString notWellFormed();
    static QString outOfMemory();
};
