#pragma once
// The registry calls the system is written against, kept in one SQLite database per machine
// (registry.db in the state folder). Key paths and value names compare without regard to ASCII
// case and keep the spelling they were created with; creating a key creates its parents; subkeys
// enumerate sorted without regard to case, values in the order they were first set. Every value is
// read and written whole, so a reader in another process sees the old or the new data, never a mix.
//
// Each thread has its own connection. A call outside any scope runs in its own transaction; a
// RegistryReadScope lets many reads share one snapshot, a RegistryWriteScope makes many writes one
// all-or-nothing transaction. Nothing is cached: every call reads the database.
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Access rights, with the original bit values. A handle opened without a right gets
// ERROR_ACCESS_DENIED from the calls that need it.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Statuses: WinTypes.h; the store's own are ERROR_REGISTRY_IO_FAILED, ERROR_KEY_DELETED and
// ERROR_CANCELLED.

// lpSubKey may hold several levels separated by '\'; empty levels are skipped. A null or empty
// lpSubKey opens a new handle to hKey itself.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// Creates the key and every missing parent. lpClass and lpSecurityAttributes are not kept.
// lpdwDisposition (may be null) gets REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                    REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                    LPDWORD lpdwDisposition);
LONG RegCloseKey(HKEY hKey);

// A null or empty lpValueName is the key's unnamed value. With lpData null, *lpcbData gets the size.
// When *lpcbData is smaller than the data: ERROR_MORE_DATA, *lpcbData := the size needed and lpData
// untouched. The data are returned as stored (a REG_SZ keeps the terminating zero it was given).
LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData);
LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                   DWORD cbData);
LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Deletes a subkey that has no subkeys of its own (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
// Deletes lpSubKey with everything below it; with lpSubKey null or empty, everything below hKey
// (its values and subkeys) but not hKey itself.
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);

// *lpcchName: room in characters, the terminating zero included; on success the length without it.
// Past the last subkey: ERROR_NO_MORE_ITEMS. Classes are not kept (an empty class is returned) and
// last-write times are not kept (lpftLastWriteTime is ignored; pass null).
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                  LPSTR lpClass, LPDWORD lpcchClass, void* lpftLastWriteTime);
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// Every out argument may be null. Lengths are in characters without the terminating zero, sizes in
// bytes. Classes and security descriptors are not kept (0).
LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                     void* lpftLastWriteTime);

namespace qv {

// Holds one read transaction on this thread's connection for its lifetime: every read inside sees
// one snapshot of the store and costs no transaction of its own. Nestable; per thread. A write made
// on this thread inside the scope still works: the read transaction is ended, the write committed
// and a new read transaction begun, so later reads of the scope see the write. An outermost scope
// that finds nothing committed since the last answers it keeps answers from them without a
// transaction; should it then have to ask the store after another connection committed, a value
// it answered keeps its answer to the scope's end and what it first asks from then on is the
// newer commit's (the older snapshot cannot be had again).
class RegistryReadScope {
public:
    RegistryReadScope();
    ~RegistryReadScope();
    RegistryReadScope(const RegistryReadScope&) = delete;
    RegistryReadScope& operator=(const RegistryReadScope&) = delete;
};

// Makes every write of this thread one transaction: Commit stores them all, leaving the scope
// without Commit stores none. Reads inside see the writes made so far. When one write fails, every
// later write of the scope fails too and Commit reports the first failure. A nested scope joins the
// outer one; only the outermost Commit stores, and an inner scope left without Commit makes it
// fail with ERROR_CANCELLED. A call that stores nothing (a value or key not found) fails alone.
class RegistryWriteScope {
public:
    RegistryWriteScope();
    ~RegistryWriteScope();
    RegistryWriteScope(const RegistryWriteScope&) = delete;
    RegistryWriteScope& operator=(const RegistryWriteScope&) = delete;

    // ERROR_SUCCESS when the transaction could be begun.
    LONG Status() const { return m_status; }
    LONG Commit();

private:
    LONG m_status = ERROR_SUCCESS;
    bool m_done = false;
};

// What the thread's outermost read scope sees of the store, as a token: two scopes with equal
// tokens saw the same settings (no commit of another connection, no write of this thread between
// them), so what a caller worked out from the one still holds in the other. 0 when it cannot be
// told (outside a scope, a store not open): never equal to a token of a scope.
std::uint64_t RegistrySnapshotToken();

// The database file this thread's calls use: StatePath("registry.db").
std::string RegistryPath();

// True while another connection keeps the store locked past the wait limit, so that calls fail
// for now: a store that is held, not one that is damaged or unreadable.
bool RegistryHeld();

// SQLite's quick integrity check of the store: ERROR_SUCCESS when it finds nothing wrong, else
// ERROR_REGISTRY_IO_FAILED with what it found in *finding (or the status that kept it from
// looking). For a start-up, not for every poll: it reads the whole file.
LONG CheckRegistryIntegrity(std::string* finding);

} // namespace qv
