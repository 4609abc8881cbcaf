#pragma once
// Whether any connection has committed to a WAL database since a moment, told without a
// transaction or a system call. The WAL-index header at the start of the database's shared-memory
// file changes with every commit (its change counter, the count of committed frames, the salts of a
// WAL started again). Its layout is part of SQLite's file format (every version that shares a file
// must read it alike), and it is read here from the connection's own mapping of that file, as
// SQLite's reader reads it before it takes a snapshot: a committer writes the second copy, then
// the first; read in the other order, copies that differ are a commit under way.
//
// Sound only while the connection is open in WAL mode: then it holds its shared lock on the
// database, so no connection can switch the journal away from WAL or take the exclusive lock
// that would keep the index in its own memory, and every commit goes through this header.
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <optional>

namespace qv::sqlite {

class WalStamp {
public:
    using Header = std::array<std::uint32_t, 12>;

    // The mapping of the open connection db; false (and Read gives nothing) when db is not in WAL
    // mode or the mapping is not there yet. The mapping lives as long as the connection: Detach
    // before closing it.
    bool Attach(sqlite3* db);
    void Detach() { m_header = nullptr; }

    // The header now; nothing without a mapping, before the index was made, or while a commit
    // writes it.
    std::optional<Header> Read() const;

private:
    const std::uint32_t* m_header = nullptr; // the two copies, one after the other
};

} // namespace qv::sqlite
