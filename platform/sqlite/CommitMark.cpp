#include "platform/sqlite/CommitMark.h"

#include "platform/sqlite/Db.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv::sqlite {
namespace {

bool InWalMode(Db& db) {
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (db.PrepareOnce("PRAGMA journal_mode", &stmt) == SQLITE_OK && db.Step(stmt) == SQLITE_ROW) {
        const unsigned char* mode = sqlite3_column_text(stmt, 0);
        wal = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
    }
    sqlite3_finalize(stmt);
    return wal;
}

} // namespace

CommitMark::~CommitMark() {
    Reset();
}

void CommitMark::Reset() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_none = false;
}

std::optional<CommitMark::Mark> CommitMark::Read(Db& db) {
    if (m_none || !db.IsOpen())
        return std::nullopt;
    if (m_fd < 0) {
        // Asked once: a database in WAL mode stays in it while this connection is open (leaving it
        // needs the only connection), and the -shm file stays while a connection uses it.
        if (!InWalMode(db)) {
            m_none = true;
            return std::nullopt;
        }
        m_fd = ::open((db.Path() + "-shm").c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            m_none = true;
            return std::nullopt;
        }
    }
    Mark mark;
    ssize_t n;
    do
        n = ::pread(m_fd, mark.data(), mark.size(), 0);
    while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(mark.size()))
        return std::nullopt;
    return mark;
}

} // namespace qv::sqlite
