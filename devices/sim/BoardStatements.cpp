/*
 * Collects the SQL texts the store prepares when it opens, one per BoardSql name: those written
 * out here and, through RowSql, the load and save texts generated from each table description.
 */
#include "BoardStatements.h"

#include "BoardTables.h"

namespace qv::sim {
namespace {

std::vector<std::string> MakeStatements() {
    // Slots start empty and are filled by name, so the put calls may come in any order.
    std::vector<std::string> s(static_cast<size_t>(BoardSql::Count));
    auto put = [&](BoardSql name, std::string sql) { s[static_cast<size_t>(name)] = std::move(sql); };
    put(BoardSql::FaultIsSet, "SELECT 1 FROM fault WHERE name = ?1");
    put(BoardSql::FaultNames, "SELECT name FROM fault ORDER BY name");
    put(BoardSql::FaultSet, "INSERT OR IGNORE INTO fault(name) VALUES(?1)");
    put(BoardSql::FaultUnset, "DELETE FROM fault WHERE name = ?1");
    put(BoardSql::FaultClear, "DELETE FROM fault");
    put(BoardSql::DevWordLoad, "SELECT value FROM devword WHERE word = ?1");
    put(BoardSql::DevWordSave, "INSERT OR REPLACE INTO devword(word, value) VALUES(?1, ?2)");
    put(BoardSql::DevWordsLoad, "SELECT word, value FROM devword");
    // Keeps the newest ids: with ids 1 to 12 and ?1 = 10, the limit is 12 - 10 = 2, so ids 1 and 2
    // go. An empty table gives a NULL max, and nothing is deleted.
    put(BoardSql::ToneTrim, "DELETE FROM tone WHERE id <= (SELECT max(id) FROM tone) - ?1");
    put(BoardSql::BootIdLoad, "SELECT value FROM meta WHERE key = 'boot_id'");
    put(BoardSql::BootIdSave, "INSERT OR REPLACE INTO meta(key, value) VALUES('boot_id', ?1)");
    put(BoardSql::DataVersion, "PRAGMA data_version");
    ForEachTable([&]<class Row>(const Table<Row>& table) {
        put(RowSql<Row>::load, table.SelectSql());
        put(RowSql<Row>::save, table.SaveSql());
    });
    return s; // a name left without text fails the prepare at open
}

} // namespace

const std::vector<std::string>& BoardStatements() {
    static const std::vector<std::string> statements = MakeStatements();
    return statements;
}

} // namespace qv::sim
