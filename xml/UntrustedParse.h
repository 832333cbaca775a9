#pragma once

#include <QtGlobal>

// What every parse of an invoice shares, the whole tree and the streamed reading alike: the
// options, and the scope in which libxml2 may load nothing from outside. Invoices come from
// strangers: no entity substitution, no DTD loading, no network.
class UntrustedParse
{
public:
    // Without XML_PARSE_HUGE libxml2 keeps its own limits on entity amplification and on the
    // size of single text nodes.
    static int options();

    // While the scope lives, this thread's parses get no external resource at all (the
    // stylesheet code keeps libxml2's ordinary loader). Scopes may nest.
    UntrustedParse();
    ~UntrustedParse();
    UntrustedParse(const UntrustedParse &) = delete;
    UntrustedParse &operator=(const UntrustedParse &) = delete;

private:
    bool m_outer; // what the scope around this one, if any, had set
};
