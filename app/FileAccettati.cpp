#include "app/FileAccettati.h"

#include <QStringList>

FileAccettati::FileType::FileType(QString name, QString extensions)
    : m_name(std::move(name))
    , m_extensions(std::move(extensions))
{
}

// Invoices arrive with upper-case extensions too ("IT01234567890_1ABCD.XML"), and the file
// dialogs here match names case-sensitively: both spellings are listed so that such files show.
QString FileAccettati::FileType::dialogFilter() const
{
    QStringList lower;
    QStringList upper;
    for (const QString &extension : m_extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        lower.append(QStringLiteral("*.") + extension.toLower());
        upper.append(QStringLiteral("*.") + extension.toUpper());
    }
    return QStringLiteral("%1 (%2)").arg(m_name, (lower + upper).join(QLatin1Char(' ')));
}

void FileAccettati::build()
{
    xml();
}

const FileAccettati::FileType &FileAccettati::xml()
{
    static const FileType pxml(QStringLiteral("XML"), QStringLiteral("xml;p7m"));
    return pxml;
}
