#pragma once
// The commands of qvreg on the settings store. Each returns the exit status: 0 done, 2 the key or
// value does not exist, 1 any other failure (a message has gone to standard error).
#include "tools/qvreg/RegText.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace qvreg {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitNotFound = 2;

// One value printed by itself: a text up to its zero, a dword in decimal, other data as hex bytes.
int QueryValue(const KeyName& key, const std::string& name, FILE* out);
// All values of a key as settings-file lines, then its subkeys as [full path] lines.
int QueryKey(const KeyName& key, FILE* out);
int SetValue(const KeyName& key, const Value& value);
int DeleteValue(const KeyName& key, const std::string& name);
int DeleteKey(const KeyName& key);
// The settings file of one key with everything below it; null key: both roots.
int Export(const KeyName* key, FILE* out);
// Applies a settings file as one transaction; source names it in messages.
int Import(std::string_view text, const std::string& source);
int Defaults();

// What an export or an import came to, for callers that print nothing themselves.
struct Outcome {
    LONG status = ERROR_SUCCESS; // ERROR_INVALID_PARAMETER for a malformed file or unexportable name
    int line = 0;                // the line of the settings file at fault (import), else 0
    std::string message;         // what went wrong, without the program's name
};
// The settings file text of key with everything below it (null: both roots). A name that no settings
// file could carry back (a control character, too long, too deep) fails the export, so every
// export imports again.
Outcome ExportSettings(const KeyName* key, std::string* text);
// Applies a settings file, all or nothing.
Outcome ImportSettings(std::string_view text);

// "not found", "access denied", ... for messages.
std::string StatusText(LONG status);

} // namespace qvreg
