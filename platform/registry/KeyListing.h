#pragma once
// Whole-key reads for the enumeration calls: the first RegEnumValue or RegEnumKeyEx of a key reads
// all of its values (or subkey names) in their order with one statement, and the calls after it
// are answered by index from that list, so an enumeration costs the key once instead of once per
// index (LIMIT 1 OFFSET i re-walks the key each time).
//
// A list holds only while its stamp does: the data_version of the transaction it was read in and
// the number of this connection's own writes (Connection::Stamp). A commit by another connection
// changes the one, any write or rolled-back scope of this connection the other, and a list of
// another stamp is read anew. So every call answers what the store holds, as a query would.
#include "platform/WinTypes.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::reg {

struct Stamp {
    sqlite3_int64 dataVersion = 0;
    std::uint64_t ownWrites = 0;
    bool operator==(const Stamp&) const = default;
};

struct ListedEntry {
    std::string name;
    DWORD type = 0;   // values only
    std::string data; // values only
};

enum class ListingKind { Values, SubKeys };

class KeyListings {
public:
    // The entries of the key under that stamp, or null when they must be read.
    const std::vector<ListedEntry>* Find(sqlite3_int64 key, ListingKind kind, const Stamp& stamp);
    // Keeps what was read; returns where it is kept.
    const std::vector<ListedEntry>& Keep(sqlite3_int64 key, ListingKind kind, const Stamp& stamp,
                                         std::vector<ListedEntry> entries);
    // Forgets the key's list once its enumeration ran past the end.
    void Forget(sqlite3_int64 key, ListingKind kind);
    void Clear();

private:
    struct Listing {
        bool used = false;
        sqlite3_int64 key = 0;
        ListingKind kind = ListingKind::Values;
        Stamp stamp;
        std::uint64_t lastUse = 0;
        std::vector<ListedEntry> entries;
    };
    // A few keys at once: an export reads a key's values, then its subkeys, then each subkey's.
    static constexpr size_t kSlots = 4;
    std::array<Listing, kSlots> m_slots;
    std::uint64_t m_uses = 0;
};

} // namespace qv::reg
