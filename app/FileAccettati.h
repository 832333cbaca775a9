#pragma once

#include <QString>

// The accepted file types: the filter of the two open-invoice dialogs. Built once at start-up
// and never changed.
class FileAccettati
{
public:
    class FileType
    {
    public:
        FileType(QString name, QString extensions);

        QString name() const { return m_name; }
        // The extensions without dots, separated by ";".
        QString extensions() const { return m_extensions; }
        // The filter text for QFileDialog, for example "XML (*.xml *.p7m *.XML *.P7M)".
        QString dialogFilter() const;

    private:
        QString m_name;
        QString m_extensions;
    };

    // Builds the types; start-up calls it before the application object exists.
    static void build();

    // Plain invoice files and their signed envelopes; the same object on every call.
    static const FileType &xml();
};
