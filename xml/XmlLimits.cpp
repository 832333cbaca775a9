/*
 * Builds the Italian messages the program refuses a document with; some carry a limit, or the line
 * where the limit was met.
 */
#include "xml/XmlLimits.h"

QString XmlLimits::fileTooLarge()
{
    // Integer division in megabytes: 100 * 1024 * 1024 bytes gives 100.
    return QStringLiteral("Il file è troppo grande per essere una fattura (oltre %1 MB)").arg(kMaxFileBytes / (1024 * 1024));
}

QString XmlLimits::documentTooLarge()
{
    return QStringLiteral("Il documento è troppo grande");
}

QString XmlLimits::tooManyAttributes(qint64 line)
{
    // The line is where the parser met the bound, as XmlParse passes it.
    return QStringLiteral("Un elemento del documento ha troppi attributi (riga %1)").arg(line);
}

QString XmlLimits::tooManyNamespaces(qint64 line)
{
    return QStringLiteral("Gli elementi del documento dichiarano troppi spazi dei nomi (riga %1)").arg(line);
}

QString XmlLimits::internalSubsetTooLong()
{
    return QStringLiteral("La dichiarazione del tipo di documento è troppo lunga");
}

QString XmlLimits::declaredEncodingDiffers()
{
    return QStringLiteral("La codifica dichiarata dal documento non è quella in cui è scritto");
}

QString XmlLimits::entitiesTooLarge()
{
    return QStringLiteral("Le entità del documento si espandono oltre misura");
}

QString XmlLimits::notWellFormed()
{
    return QStringLiteral("Il documento non è XML ben formato");
}

// Returned when libxml2 cannot allocate a parser context or an input.
QString XmlLimits::outOfMemory()
{
    return QStringLiteral("Memoria insufficiente per leggere il documento");
}
