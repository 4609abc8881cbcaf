/*
 * Classifies an open log with two queries that write nothing: one looks for an events table, the
 * other tests its columns.
 */
#include "platform/eventlog/LogShape.h"

#include "platform/eventlog/EventLogSchema.h"

#include <string>

namespace qv::eventlog {
int InspectLog(sqlite::Db& db, LogShape* shape) {
    sqlite3_stmt* stmt = nullptr;
    int rc = db.PrepareOnce("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='events'", &stmt);
    if (rc == SQLITE_OK)
        rc = db.Step(stmt);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    // count(*) yields a row even when it is 0, so anything else is a failure and *shape stays
    // unset.
    if (rc != SQLITE_ROW)
        return rc;
    if (!hasTable) {
        *shape = LogShape::Empty;
        return SQLITE_OK;
    }
    stmt = nullptr;
    // Compiling is enough: a missing column fails here, without a step.
    rc = db.PrepareOnce(std::string("SELECT ") + kColumns + " FROM events LIMIT 0", &stmt);
    sqlite3_finalize(stmt);
    if (sqlite::Db::IsBusy(rc))
        return rc;
    *shape = rc == SQLITE_OK ? LogShape::EventLog : LogShape::Foreign;
    return SQLITE_OK;
}

} // namespace qv::eventlog
