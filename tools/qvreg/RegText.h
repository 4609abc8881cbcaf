#pragma once
// The REGEDIT4 text convention of settings files: sections "[ROOT\path]" ("[-ROOT\path]" deletes
// the key and all below it), then lines "name"="text", "name"=dword:0000000a,
// "name"=hex:00,01,... (hex(N): for other types), "name"=- (delete), @ for the unnamed value.
// In quoted texts \ and " are escaped with a backslash. Pure functions, no store access.
#include "platform/Registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace qvreg {

struct Value {
    std::string name;
    DWORD type = REG_SZ;
    std::string data; // the stored bytes
};

// A key path as the tool and the files name it: root and the path below it.
struct KeyName {
    HKEY root = 0;
    std::string sub; // "SOFTWARE\QV3820\VOLT"; empty for the root itself
};

// "HKEY_LOCAL_MACHINE\SOFTWARE\QV3820" or the short form "HKLM\...", roots without regard to
// case. False when the root is not one of the two.
bool ParseKeyName(std::string_view text, KeyName* key);
std::string RootName(HKEY root);
std::string FullName(const KeyName& key);

// One value as a line of a settings file (long hex lists continue over lines ending in "\").
std::string FormatValue(const Value& value);
// "text" with \ and " escaped.
std::string Quote(std::string_view text);

// A number as the tool's --dword takes it: decimal digits, or hexadecimal digits after 0x; at most
// 0xFFFFFFFF, no sign and no blanks.
bool ParseDwordArgument(std::string_view text, DWORD* number);

// Hex bytes as "00,01,ff" (also "0001ff" or with blanks); false when malformed.
bool ParseHexBytes(std::string_view text, std::string* bytes);

struct Operation {
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
    KeyName key;
    Value value; // SetValue, DeleteValue (name only)
    int line;
};

struct ParseError {
    int line = 0;
    std::string message;
};

// Reads a whole settings file; false with the first malformed line when it is not one.
bool ParseSettingsFile(std::string_view text, std::vector<Operation>* operations, ParseError* error);

} // namespace qvreg
