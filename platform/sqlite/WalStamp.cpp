/*
 * Copies the WAL-index header out of memory the connection has already mapped, so a caller can
 * compare two copies and learn whether a commit came between. Attach keeps a bare pointer into
 * that mapping, and Read goes through it without calling SQLite. Attach must follow a read on the
 * connection, since it does not create the mapping itself.
 */
#include "platform/sqlite/WalStamp.h"

#include <atomic>
#include <tuple>

namespace qv::sqlite {
namespace {

constexpr int kIndexPageSize = 32768;            // the index's regions, as SQLite maps them
constexpr std::uint32_t kIndexVersion = 3007000; // the header's first field
constexpr std::size_t kHeaderWords = std::tuple_size_v<WalStamp::Header>;

bool InWalMode(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        wal = mode && sqlite3_stricmp(mode, "wal") == 0;
    }
    sqlite3_finalize(stmt);
    return wal;
}

// Another process writes the header with plain stores; each word is read whole.
std::uint32_t LoadWord(const std::uint32_t* word) {
    return __atomic_load_n(word, __ATOMIC_RELAXED);
}

} // namespace

bool WalStamp::Attach(sqlite3* db) {
    Detach();
    if (!db || !InWalMode(db))
        return false;
    sqlite3_file* file = nullptr;
    // xShmMap exists only from version 2 of the method table, so iVersion is tested before that
    // member is touched.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return false;
    volatile void* region = nullptr;
    // Not extended: only a mapping the connection's reads have made already.
    if (file->pMethods->xShmMap(file, 0, kIndexPageSize, 0, &region) != SQLITE_OK || !region)
        return false;
    m_header = static_cast<const std::uint32_t*>(const_cast<void*>(region));
    return true;
}

std::optional<WalStamp::Header> WalStamp::Read() const {
    if (!m_header)
        return std::nullopt;
    Header first{};
    for (std::size_t i = 0; i < kHeaderWords; ++i)
        first[i] = LoadWord(m_header + i);
    // Keeps the second copy's loads after the first's; reordered, they could let a half-written
    // header pass as whole.
    std::atomic_thread_fence(std::memory_order_acquire);
    for (std::size_t i = 0; i < kHeaderWords; ++i)
        if (LoadWord(m_header + kHeaderWords + i) != first[i])
            return std::nullopt;
    const bool made = reinterpret_cast<const unsigned char*>(first.data())[12] != 0; // isInit
    // An index still all zeros has two equal copies and gets through the loop; it is turned away
    // here.
    if (first[0] != kIndexVersion || !made)
        return std::nullopt;
    return first;
}

} // namespace qv::sqlite
