#pragma once

#include <libxml/xmlerror.h>

// While the scope lives, the errors libxml2 raises on this thread outside a parser's own
// handler (the serialiser's write errors, the encoders' conversion errors) go to `handler`
// with `context`. The thread's handler before comes back afterwards, its last error cleared.
class ThreadErrorScope
{
public:
    ThreadErrorScope(void *context, xmlStructuredErrorFunc handler);
    ~ThreadErrorScope();
    ThreadErrorScope(const ThreadErrorScope &) = delete;
    ThreadErrorScope &operator=(const ThreadErrorScope &) = delete;

private:
    xmlStructuredErrorFunc m_previousHandler;
    void *m_previousContext;
};
