/*
 * Swaps libxml2's structured error handler for one that keeps the first parser error in a QString,
 * and puts the previous handler back on destruction.
 */
#include "xml/ThreadErrorScope.h"

#include <libxml/globals.h>

namespace {

#if LIBXML_VERSION >= 21200
// From libxml2 2.12 the error argument is const.
void noteFirstError(void *firstError, const xmlError *error)
#else
void noteFirstError(void *firstError, xmlErrorPtr error)
#endif
{
    // A parser's errors carry its context; the encoders' do not.
    if (!firstError || !error || !error->ctxt || error->level < XML_ERR_ERROR)
        return;
    QString &first = *static_cast<QString *>(firstError);
    if (!first.isEmpty())
        return;
    first = error->message ? QString::fromUtf8(error->message).trimmed() : QStringLiteral("errore sconosciuto");
    // For parser errors, int2 holds the column.
    if (error->line > 0)
        first += QStringLiteral(" (riga %1, colonna %2)").arg(error->line).arg(error->int2);
}

} // namespace

ThreadErrorScope::ThreadErrorScope(QString *firstError)
    : m_previousHandler(xmlStructuredError)
    , m_previousContext(xmlStructuredErrorContext)
{
    xmlSetStructuredErrorFunc(firstError, noteFirstError);
}

ThreadErrorScope::~ThreadErrorScope()
{
    xmlSetStructuredErrorFunc(m_previousContext, m_previousHandler);
    // Clears the last error so that code after the scope finds none left from it.
    xmlResetLastError();
}
