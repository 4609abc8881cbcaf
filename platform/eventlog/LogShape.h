#pragma once
// What an opened eventlog.db holds, checked before anything is written to or read from it.
#include "platform/sqlite/Db.h"

#include <string>

namespace qv::eventlog {

enum class LogShape {
    Empty,    // no events table yet (a new file)
    EventLog, // an events table with the columns of this log
    Foreign,  // an events table of something else
};

// Whether the database file of an open connection begins with a database header (its magic text
// and a page size): a cheap check (one read of 100 bytes) for a log damaged in place while the
// connection keeps it open, which SQLite does not see, as it reads its own cache. An empty file
// passes (made, not yet written). The file is read through the connection's own handle: a
// descriptor of its own, once closed, would drop every lock this process holds on the file
// (POSIX locks are per process), and another process could then remove the log's WAL.
bool HeaderIntact(sqlite::Db& db);

// SQLITE_OK with *shape, or the failure: busy past the wait limit, not a database, unreadable.
int InspectLog(sqlite::Db& db, LogShape* shape);

} // namespace qv::eventlog
