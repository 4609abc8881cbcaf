/*
 * Checks an open log without writing to it: HeaderIntact reads the file's start through SQLite's
 * file handle, past the page cache, and InspectLog asks the schema whether the events table is
 * absent, usable or foreign.
 */
#include "platform/eventlog/LogShape.h"

#include "platform/eventlog/EventLogSchema.h"

#include <cstring>

namespace qv::eventlog {

bool HeaderIntact(sqlite::Db& db) {
    sqlite3_file* file = nullptr;
    if (!db.IsOpen() ||
        sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return true; // nothing to look at
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size == 0)
        return true;
    unsigned char header[100];
    // The 16 bytes compared include the literal's NUL; a file shorter than 100 bytes fails as a
    // short read.
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK ||
        std::memcmp(header, "SQLite format 3", 16) != 0)
        return false;
    // Stored big-endian: 0x10 0x00 is 4096, and 1 stands for 65536, which two bytes cannot hold.
    const unsigned pageSize = (header[16] << 8) | header[17];
    const bool powerOfTwo = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    return powerOfTwo && header[18] >= 1 && header[18] <= 2 && header[19] >= 1 && header[19] <= 2;
}

int InspectLog(sqlite::Db& db, LogShape* shape) {
    sqlite3_stmt* stmt = nullptr;
    int rc = db.PrepareOnce("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='events'", &stmt);
    if (rc == SQLITE_OK)
        rc = db.Step(stmt);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return rc;
    if (!hasTable) {
        *shape = LogShape::Empty;
        return SQLITE_OK;
    }
    stmt = nullptr;
    // Preparing alone resolves the column names, so a missing one shows without a step; busy says
    // nothing about the table and is returned.
    rc = db.PrepareOnce(std::string("SELECT ") + kColumns + " FROM events LIMIT 0", &stmt);
    sqlite3_finalize(stmt);
    if (sqlite::Db::IsBusy(rc))
        return rc;
    *shape = rc == SQLITE_OK ? LogShape::EventLog : LogShape::Foreign;
    return SQLITE_OK;
}

} // namespace qv::eventlog
