#include "settings/RegistryLayout.h"

namespace qv {
namespace {

// The item layout shared by the monitored items: error actions at access numbers 0 to 7.
constexpr RegistryValueEntry kVolt[] = {
    {0, "Flag", "1"},
    {1, "Event", "1"},
    {2, "Alarm", "1"},
    {3, "LED", "0"},
    {4, "Buzzer", "0"},
    {5, "Message", "0"},
    {6, "Popedit", "%s Power Supply Error"},
    {7, "Shutdown", "0"},
};

constexpr RegistryValueEntry kTemp[] = {
    {0, "Flag", "1"},
    {1, "Event", "1"},
    {2, "Alarm", "1"},
    {3, "LED", "0"},
    {4, "Buzzer", "0"},
    {5, "Message", "0"},
    {6, "Popedit", "%s Temperature Error"},
    {7, "Shutdown", "0"},
};

// Two universal inputs in one key: the second one's values end in 2 and share the one "Event";
// access number 8 selects nothing.
constexpr RegistryValueEntry kInput[] = {
    {0, "Flag", "1"},
    {1, "Event", "1"},
    {2, "Alarm", "1"},
    {3, "LED", "0"},
    {4, "Buzzer", "0"},
    {5, "Message", "0"},
    {6, "Popedit", "Universal Input 0"},
    {7, "Shutdown", "0"},
    {9, "Flag2", "1"},
    {10, "Alarm2", "1"},
    {11, "LED2", "0"},
    {12, "Buzzer2", "0"},
    {13, "Message2", "0"},
    {14, "Popedit2", "Universal Input 1"},
    {15, "Shutdown2", "0"},
};

constexpr RegistryValueEntry kWdt[] = {
    {0, "Flag", "1"},
    {1, "Event", "1"},
    {2, "Alarm", "1"},
    {3, "LED", "0"},
    {4, "Buzzer", "0"},
    {5, "Message", "0"},
    {6, "Popedit", "Watchdog Timer Error"},
    {7, "Shutdown", "0"},
    {8, "Reset", "0"},   // watchdog expiry resets the computer
    {9, "Timeout", "5"}, // watchdog time in seconds
};

constexpr RegistryValueEntry kLight[] = {
    {0, "Flag", "1"},
    {1, "Event", "1"},
    {2, "Alarm", "1"},
    {3, "LED", "0"},
    {4, "Buzzer", "0"},
    {5, "Message", "1"},
    {6, "Popedit", "Backlight Blowout Error"},
};

constexpr RegistryValueEntry kMirror[] = {
    {0, "Flag", "0"},
    {1, "Event", "1"},
    {2, "Alarm", "1"},
    {3, "LED", "0"},
    {4, "Buzzer", "0"},
    {5, "Message", "1"},
    {6, "Popedit", "Mirror disk error. Status is %s"},
    {7, "Turnoff", "0"}, // idle seconds before the mirrored disk goes to standby, 0 = never
};

constexpr RegistryValueEntry kSmart[] = {
    {0, "Flag", "1"},
    {1, "Event", "1"},
    {2, "Alarm", "1"},
    {3, "LED", "0"},
    {4, "Buzzer", "0"},
    {5, "Message", "1"},
    {6, "Popedit", "SMART Error"},
    {7, "Polling", "60"}, // minutes between SMART checks
    {8, "Logfile", "0"},
};

constexpr RegistryValueEntry kMisc[] = {
    {0, "Flag", "1"}, // remote reset enabled
    {1, "ShutForce", "0"},
};

constexpr RegistryValueEntry kInvert[] = {
    {10, "Dout", "0"},
    {11, "Alarm", "0"},
    {12, "Lamp", "0"},
};

constexpr RegistryValueEntry kRetry[] = {
    {20, "Retry", "180"}, // further attempts to open the driver
    {21, "Wait", "1000"}, // milliseconds between them
};

// "Interface", "Server1" and "Server2" default to the dotted text of the IPv4 address 0.
constexpr RegistryValueEntry kNetRas[] = {
    {0, "Flag", "0"},
    {1, "Voltate", "1"},
    {2, "Tempture", "1"},
    {3, "Din", "1"},
    {4, "Dout", "1"},
    {5, "Alam", "1"},
    {6, "Lamp", "1"},
    {7, "Reset", "1"},
    {8, "Err", "1"},
    {9, "Interface", "0.0.0.0"},
    {10, "Port", "8000"},
    {11, "Filter", "0"},
    {12, "Server1", "0.0.0.0"},
    {13, "Server2", "0.0.0.0"},
    {14, "NoLog", nullptr},
};

// Raw readings of the board's hardware monitor as two hexadecimal digits, from access number 2 on.
constexpr RegistryValueEntry kLimit[] = {
    {0, "VoltTime", "5"},     {1, "VcoreALimit", "8"}, {2, "VcoreBUp", "54"}, {3, "VcoreBLow", "47"},
    {4, "P33Up", "DF"},       {5, "P33Low", "BE"},     {6, "P50Up", "C9"},    {7, "P50Low", "AB"},
    {8, "P12Up", "DE"},       {9, "P12Low", "AC"},     {10, "M50Up", "42"},   {11, "M50Low", "29"},
    {12, "M12Up", "35"},      {13, "M12Low", "11"},    {14, "CPUTemp", "64"}, {15, "SystemTemp", "50"},
    {16, "WarningVolt", "0"},
};

constexpr RegistryKeyEntry kKeys[] = {
    {"WDT", true, 0, 9, kWdt},       {"INPUT", true, 0, 15, kInput},   {"VOLT", true, 0, 7, kVolt},
    {"TEMP", false, 0, 7, kTemp},    {"MISC", true, 0, 1, kMisc},      {"LIGHT", true, 0, 6, kLight},
    {"MIRROR", true, 0, 7, kMirror}, {"NETRAS", true, 0, 13, kNetRas}, {"INVERT", true, 10, 12, kInvert},
    {"RETRY", true, 20, 21, kRetry}, {"LIMIT", true, 0, 16, kLimit},   {"SMART", true, 0, 8, kSmart},
};

} // namespace

std::span<const RegistryKeyEntry> RegistryLayout() {
    return kKeys;
}

const RegistryKeyEntry* FindRegistryKey(std::string_view key) {
    for (const RegistryKeyEntry& keyLayout : kKeys) {
        if (key == keyLayout.key)
            return &keyLayout;
    }
    return nullptr;
}

const RegistryKeyEntry& RegistryLayoutFor(std::string_view key) {
    const RegistryKeyEntry* keyLayout = FindRegistryKey(key);
    if (keyLayout && keyLayout->selectsLayout)
        return *keyLayout;
    return *FindRegistryKey("VOLT");
}

const RegistryValueEntry* FindRegistryValue(const RegistryKeyEntry& key, int access) {
    for (const RegistryValueEntry& value : key.values) {
        if (value.access == access)
            return &value;
    }
    return nullptr;
}

const char* RegistryValueName(std::string_view key, int access) {
    const RegistryValueEntry* value = FindRegistryValue(RegistryLayoutFor(key), access);
    return value ? value->name : "";
}

} // namespace qv
