#pragma once

#include "archive/InvoiceFields.h"

#include <QByteArrayList>

#include <vector>

struct _xmlNode;

// The invoice's fields gathered from its nodes as XmlStream hands them on, so that no tree is
// needed: the same first values the fixed paths find in the whole tree. A path's value is the
// first text (or CDATA section) in document order whose element and ancestors carry the
// path's names, without a namespace, up to the root element.
class InvoiceFieldsGatherer
{
public:
    InvoiceFieldsGatherer();

    // The next node in document order, with its depth (0 for the root element).
    void feed(const _xmlNode &node, int depth);
    InvoiceFields fields() const { return InvoiceFields::fromFirstValues(m_values); }

private:
    std::vector<QByteArrayList> m_steps; // per path, the element names below the root
    InvoiceFields::FirstValues m_values;
};
