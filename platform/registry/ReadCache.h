#pragma once
// What a thread's read scopes have read of the store: the keys opened by path and the values
// queried, each with its answer (found, or not found). The monitor reads the same keys and values
// every second; asked again, an answer comes from here instead of the database.
//
// It holds only while the store is proved unchanged (Connection keeps it so): it is dropped
// whenever the connection writes, when it is closed, and at the start of every outermost read
// scope unless PRAGMA data_version shows nothing committed by another connection since it was
// filled. So every read sees the last committed write, as one that asked the database would.
// Answers are kept by the names as the caller spelled them: another spelling is asked anew.
#include "platform/WinTypes.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qv::reg {

class ReadCache {
public:
    struct Key {
        LONG status = ERROR_SUCCESS; // or ERROR_FILE_NOT_FOUND
        sqlite3_int64 id = 0;
        size_t depth = 0; // levels below its root
    };
    struct Value {
        LONG status = ERROR_SUCCESS; // or ERROR_FILE_NOT_FOUND, ERROR_KEY_DELETED
        DWORD type = 0;
        std::string data;
    };

    // The key subKey below the key base, or the value name of the key: null when not kept.
    const Key* FindKey(sqlite3_int64 base, std::string_view subKey) const;
    const Value* FindValue(sqlite3_int64 key, std::string_view name) const;
    void KeepKey(sqlite3_int64 base, std::string_view subKey, const Key& key);
    void KeepValue(sqlite3_int64 key, std::string_view name, Value value);
    void Clear();
    size_t Size() const { return m_keys.size() + m_values.size(); }

private:
    // A name below a key; looked up by a view of it, so a hit copies nothing.
    struct Name {
        sqlite3_int64 owner;
        std::string text;
    };
    struct NameView {
        sqlite3_int64 owner;
        std::string_view text;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(const NameView& n) const {
            return std::hash<std::string_view>{}(n.text) ^ (std::hash<sqlite3_int64>{}(n.owner) * 31);
        }
        size_t operator()(const Name& n) const { return (*this)(NameView{n.owner, n.text}); }
    };
    struct Equal {
        using is_transparent = void;
        static NameView View(const Name& n) { return {n.owner, n.text}; }
        static NameView View(const NameView& n) { return n; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return View(a).owner == View(b).owner && View(a).text == View(b).text;
        }
    };
    // Bounds what a caller reading ever new names can make it hold.
    static constexpr size_t kMaxEntries = 4096;

    std::unordered_map<Name, Key, Hash, Equal> m_keys;
    std::unordered_map<Name, Value, Hash, Equal> m_values;
};

} // namespace qv::reg
