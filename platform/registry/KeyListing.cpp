/*
 * Answers from a few fixed slots: Find returns a list whose key, kind and stamp all match, and
 * Keep stores a freshly read one.
 */
#include "platform/registry/KeyListing.h"

#include <algorithm>

namespace qv::reg {

const std::vector<ListedEntry>* KeyListings::Find(sqlite3_int64 key, ListingKind kind, const Stamp& stamp) {
    for (Listing& slot : m_slots) {
        if (slot.used && slot.key == key && slot.kind == kind && slot.stamp == stamp) {
            slot.lastUse = ++m_uses;
            return &slot.entries;
        }
    }
    return nullptr;
}

// The reference points into the slot and goes stale once that slot is overwritten.
const std::vector<ListedEntry>& KeyListings::Keep(sqlite3_int64 key, ListingKind kind, const Stamp& stamp,
                                                  std::vector<ListedEntry> entries) {
    // The stamp is left out, so a stale list is replaced in place and never takes a second slot.
    auto same = [&](const Listing& s) { return s.used && s.key == key && s.kind == kind; };
    auto it = std::find_if(m_slots.begin(), m_slots.end(), same);
    if (it == m_slots.end()) { // a free slot, else the one used longest ago
        // Uses count from 1, so a free slot's 0 wins: ages 5, 0, 3, 4 pick the second.
        auto age = [](const Listing& s) { return s.used ? s.lastUse : 0; };
        it = std::min_element(m_slots.begin(), m_slots.end(),
                              [&](const Listing& a, const Listing& b) { return age(a) < age(b); });
    }
    *it = Listing{true, key, kind, stamp, ++m_uses, std::move(entries)};
    return it->entries;
}

// Drops the list whatever its stamp.
void KeyListings::Forget(sqlite3_int64 key, ListingKind kind) {
    for (Listing& slot : m_slots) {
        if (slot.used && slot.key == key && slot.kind == kind)
            slot = Listing{};
    }
}

void KeyListings::Clear() {
    m_slots.fill(Listing{});
}

} // namespace qv::reg
