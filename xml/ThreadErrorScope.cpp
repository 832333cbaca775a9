#include "xml/ThreadErrorScope.h"

#include <libxml/globals.h>

ThreadErrorScope::ThreadErrorScope(void *context, xmlStructuredErrorFunc handler)
    : m_previousHandler(xmlStructuredError)
    , m_previousContext(xmlStructuredErrorContext)
{
    xmlSetStructuredErrorFunc(context, handler);
}

ThreadErrorScope::~ThreadErrorScope()
{
    xmlSetStructuredErrorFunc(m_previousContext, m_previousHandler);
    xmlResetLastError();
}
