#pragma once

#include <QString>
#include <QStringList>

// The program's plain-text log: every entry is appended to the file and followed by a
// carriage return and line feed, without time stamps. The file is opened and closed on every
// call so that each entry is on disk when the call returns. Callable from any thread; one
// entry never mixes with another, in the file or in the debug output.
class LogFile
{
public:
    explicit LogFile(QString fileName);

    // Appends the text exactly as given (line ends inside it included) and one line end,
    // then copies the text to the debug output. False when the file could not be opened,
    // written or closed; the debug output then gets nothing.
    bool append(const QString &text) const;
    // Appends several entries, in their order and with nothing between them, opening the file
    // once: the import writes thousands of entries, and one open per entry would cost more
    // than reading the invoices. False as above; entries not written are lost.
    bool append(const QStringList &entries) const;

    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};
