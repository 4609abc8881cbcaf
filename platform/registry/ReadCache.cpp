/*
 * Answers repeated reads from two hash maps, one for keys and one for values, which share a single
 * size limit and are emptied together.
 */
#include "platform/registry/ReadCache.h"

namespace qv::reg {

const ReadCache::Key* ReadCache::FindKey(sqlite3_int64 base, std::string_view subKey) const {
    const auto it = m_keys.find(NameView{base, subKey});
    return it == m_keys.end() ? nullptr : &it->second;
}

const ReadCache::Value* ReadCache::FindValue(sqlite3_int64 key, std::string_view name) const {
    const auto it = m_values.find(NameView{key, name});
    return it == m_values.end() ? nullptr : &it->second;
}

void ReadCache::KeepKey(sqlite3_int64 base, std::string_view subKey, const Key& key) {
    // The check comes before the insert, so at 4096 entries even replacing one empties both maps;
    // pointers from FindKey and FindValue do not survive that.
    if (Size() >= kMaxEntries)
        Clear();
    m_keys.insert_or_assign(Name{base, std::string(subKey)}, key);
}

void ReadCache::KeepValue(sqlite3_int64 key, std::string_view name, Value value) {
    if (Size() >= kMaxEntries)
        Clear();
    m_values.insert_or_assign(Name{key, std::string(name)}, std::move(value));
}

void ReadCache::Clear() {
    m_keys.clear();
    m_values.clear();
}

} // namespace qv::reg
