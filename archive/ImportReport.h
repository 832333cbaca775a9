#pragma once

#include <QString>

// What the import has reported so far, as the monitor reads it: the progress of its phases
// and, once it has ended, the outcome. The worker publishes a whole report at a time, so a
// reader never sees half of one.
struct ImportReport {
    // Why a failed import stopped; the preferences window tells each cause in a message of
    // its own.
    enum class Failure {
        None,
        BadEntry,            // `fileSbagliato` names the entry
        MissingFolder,       // `dettaglio` holds the folder's text
        DatabaseUnavailable, // `dettaglio` holds the database's message
        DatabaseWrite,       // `dettaglio` holds the database's message
    };

    double progressValue = 0;            // 0, 20, 40, 60, 80 after each phase, 100 at success
    qint64 fattureImportate = 0;         // entries read, set at success
    bool tuttoImportatoCorrettamente = true;
    QString fileSbagliato;               // the entry that failed, with BadEntry
    Failure failure = Failure::None;
    QString dettaglio;
};
