#pragma once
// The settings layout: for every key below SOFTWARE\QV3820, its values by access number with the
// default that the defaults walk writes, and the access numbers that walk visits. One table, read
// by CQV_Registry::SetRegAccessKey (value names) and by CreateDefaultReg (defaults).
#include <span>
#include <string_view>

namespace qv {

struct RegistryValueEntry {
    int access;
    const char* name;
    const char* defaultText; // null: never created by the defaults walk ("NoLog")
};

struct RegistryKeyEntry {
    const char* key;
    // SetRegAccessKey chooses this layout by the key's name. "TEMP" does not: like every name
    // not listed, it reads with the names of "VOLT" (its own rows give only its defaults).
    bool selectsLayout;
    int firstWalked; // access numbers visited by the key's defaults walk, inclusive
    int lastWalked;
    std::span<const RegistryValueEntry> values;
};

// Every key, in the order CreateDefaultReg walks them.
std::span<const RegistryKeyEntry> RegistryLayout();

// The key of that exact name (case matters); null when the table has none.
const RegistryKeyEntry* FindRegistryKey(std::string_view key);

// The layout SetRegAccessKey uses for a key name: the key's own when it selects one by its exact
// name, else that of "VOLT".
const RegistryKeyEntry& RegistryLayoutFor(std::string_view key);

// The row of an access number; null when the key lists none.
const RegistryValueEntry* FindRegistryValue(const RegistryKeyEntry& key, int access);

// Value name chosen by (key name, access number); empty when the layout lists no such number.
const char* RegistryValueName(std::string_view key, int access);

} // namespace qv
