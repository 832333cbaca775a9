#pragma once

#include "app/ArchiveQueries.h"

#include <functional>
#include <optional>

// One query of the archive "dbFatture.sqlite" in the current folder as the main window's list
// handlers and the date filter run it: connect, log, prepare, log the statement, run it, and
// commit, or report the failure in the message window and roll back. Each caller names itself
// in its own log lines and messages.
namespace ArchiveRequest {

struct Texts {
    // Logged once the archive is open.
    QString connected;
    // Logged before the statement's text.
    QString sqlPrefix;
    // Logged before the database's reason when the archive cannot be opened.
    QString connectFailurePrefix;
    QString connectFailureTitle;
    QString connectFailurePlace;
    QString queryFailurePlace;
};

// The rows, or nothing when the archive could not be opened or the statement failed (both
// already reported). `prepare` runs once the archive is open, before the statement is logged.
std::optional<TextTable> run(const Texts &texts, const ArchiveQueries::Statement &statement,
                             const std::function<void()> &prepare = {});

} // namespace ArchiveRequest
