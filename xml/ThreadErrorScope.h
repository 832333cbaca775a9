#pragma once

#include <QString>

#include <libxml/xmlerror.h>

// While the scope lives, the errors libxml2 raises on this thread go to the scope rather than
// to the thread's handler before, which comes back afterwards with its last error cleared.
// The first error a parser raises, at the level of an error or worse, is kept as the program
// reports it (the parser's message and where it was found); every other report is dropped:
// the encoders' beneath a parser, whose effect the parser reports in its own words, and the
// serialiser's failed writes.
class ThreadErrorScope
{
public:
    // `firstError` may be null: then everything is dropped.
    explicit ThreadErrorScope(QString *firstError);
    ~ThreadErrorScope();
    ThreadErrorScope(const ThreadErrorScope &) = delete;
    ThreadErrorScope &operator=(const ThreadErrorScope &) = delete;

private:
    xmlStructuredErrorFunc m_previousHandler;
    void *m_previousContext;
};
