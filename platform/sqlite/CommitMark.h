#pragma once
// Whether any connection has committed to a WAL database since a moment, without a transaction:
// every commit rewrites the header of the WAL index (the -shm file; its count of frames, or after a
// restart of the log its salt, changes), as SQLite's file format documents. A reader that took
// the mark before its read transaction began, and finds the same mark later, knows that its
// snapshot is still the newest. One pread, no lock, none of SQLite's code.
//
// Only for a database in WAL mode whose -shm file exists (else no mark: ask the database). The
// mark is read from the -shm file the connection itself uses, opened when the first mark is asked.
#include <array>
#include <optional>
#include <string>

namespace qv::sqlite {

class Db;

class CommitMark {
public:
    // The two copies of the WAL index header, as the file holds them now.
    using Mark = std::array<unsigned char, 96>;

    CommitMark() = default;
    ~CommitMark();
    CommitMark(const CommitMark&) = delete;
    CommitMark& operator=(const CommitMark&) = delete;

    // The mark of db now; nullopt when it has none (not in WAL mode, no -shm file, a short read).
    std::optional<Mark> Read(Db& db);
    // Forgets the file: a database closed, reopened or replaced.
    void Reset();

private:
    int m_fd = -1;
    bool m_none = false; // the database has no WAL index to read (until Reset)
};

} // namespace qv::sqlite
