#include "app/ArchiveRequest.h"

#include "app/App.h"
#include "platform/LogText.h"
#include "platform/SqliteDatabase.h"

namespace ArchiveRequest {

std::optional<TextTable> run(const Texts &texts, const ArchiveQueries::Statement &statement,
                             const std::function<void()> &prepare)
{
    SqliteDatabase database(QStringLiteral("dbFatture.sqlite"));
    if (!database.connect()) {
        App::Log(texts.connectFailurePrefix + LogText::escaped(database.errorString()));
        App::mostraBox(texts.connectFailureTitle, texts.connectFailurePlace, database.errorString(), 3);
        return std::nullopt;
    }
    App::Log(texts.connected);
    if (prepare)
        prepare();

    // The statement holds the user's texts and the archive's names as they are.
    App::Log(texts.sqlPrefix + LogText::escaped(statement.logged));
    std::optional<TextTable> rows = database.selectTable(statement.sql, statement.parameters);
    // A failure after some rows were read spoils the whole result: nothing of it is shown.
    if (!rows || database.hasError()) {
        App::mostraBox(QStringLiteral("Impossibile effettuare la query SQL"), texts.queryFailurePlace,
                       database.errorString(), 3);
        database.rollback();
        return std::nullopt;
    }
    database.commit();
    return rows;
}

} // namespace ArchiveRequest
