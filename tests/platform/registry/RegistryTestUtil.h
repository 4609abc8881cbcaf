#pragma once
// Small helpers for the registry tests: RAII keys and one-line value access.
#include "platform/Registry.h"

#include <string>

namespace qv::test {

// An open key, closed when the object goes.
class Key {
public:
    Key() = default;
    explicit Key(HKEY handle) : m_handle(handle) {}
    ~Key() {
        if (m_handle)
            RegCloseKey(m_handle);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* out() { return &m_handle; }
    HKEY get() const { return m_handle; }
    operator HKEY() const { return m_handle; }

private:
    HKEY m_handle = 0;
};

inline LONG CreateKey(HKEY root, const char* path, Key* key, DWORD* disposition = nullptr) {
    return RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                          key->out(), disposition);
}

inline LONG OpenKey(HKEY root, const char* path, Key* key, REGSAM access = KEY_READ) {
    return RegOpenKeyEx(root, path, 0, access, key->out());
}

// Stores text with its terminating zero, as the system's code does.
inline LONG SetText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

// The stored bytes of a value, as a string, read in one query (a second query for the size alone
// could meet another value); the status of the query in *status.
inline std::string GetData(HKEY key, const char* name, LONG* status, DWORD* type = nullptr) {
    std::string data(4096, '\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size());
        *status = RegQueryValueEx(key, name, nullptr, type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (*status == ERROR_MORE_DATA) {
            data.resize(size);
            continue;
        }
        data.resize(*status == ERROR_SUCCESS ? size : 0);
        return data;
    }
}

} // namespace qv::test
