#include "xml/UntrustedParse.h"

#include <libxml/parser.h>

#include <mutex>

namespace {

// Set while this thread parses an invoice, so the entity loader below can refuse every
// external resource for it.
thread_local bool tParsingUntrusted = false;

xmlExternalEntityLoader gPreviousLoader = nullptr;

xmlParserInputPtr refusingEntityLoader(const char *url, const char *id, xmlParserCtxtPtr ctxt)
{
    if (tParsingUntrusted)
        return nullptr;
    return gPreviousLoader ? gPreviousLoader(url, id, ctxt) : nullptr;
}

void initialiseLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        gPreviousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(refusingEntityLoader);
    });
}

} // namespace

int UntrustedParse::options()
{
    return XML_PARSE_NONET;
}

UntrustedParse::UntrustedParse()
    : m_outer(tParsingUntrusted)
{
    initialiseLibxml();
    tParsingUntrusted = true;
}

UntrustedParse::~UntrustedParse()
{
    tParsingUntrusted = m_outer;
}
