#pragma once
// The per-model SMART rules as the monitor holds them from start-up: one entry per disk model
// below SOFTWARE\QV3820\SMART (the installation writes them), 30 rules each from its subkeys
// "00" to "29". Unfilled rules are all zero. Finding and splitting are pure.
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

inline constexpr int QV_SMART_RULES = 30;
inline constexpr int QV_SMART_RULE_NAME = 42;  // characters of a rule's name
inline constexpr int QV_SMART_MODEL_NAME = 43; // characters of a model's name

struct QV_SMART_RULE {
    BYTE bId; // attribute number; 0 = no rule
    char szName[QV_SMART_RULE_NAME + 1];
    DWORD dwThresholdHigh;
    DWORD dwThresholdLow;
    int nRawFlag;     // 1: the raw value is compared with the threshold, else the current value
    DWORD dwMaskHigh; // bits of the raw value and the threshold that are ignored
    DWORD dwMaskLow;
};

struct QV_SMART_SETTING {
    char szModel[QV_SMART_MODEL_NAME + 1]; // the subkey's name
    QV_SMART_RULE rule[QV_SMART_RULES];
};

namespace qv::monitor {

struct Hex64 {
    DWORD high;
    DWORD low;
};

// A hexadecimal text of length n: up to 8 characters are the low half; beyond that the last 8
// are the low half and the first n - 8, at most 8 of them, the high half (digits beyond 16 drop
// out of the middle). Each half is its leading hexadecimal digits; none give 0.
Hex64 SplitHex64(const char* text);
constexpr std::uint64_t JoinHex64(DWORD high, DWORD low) {
    return static_cast<std::uint64_t>(high) << 32 | low;
}

// The first entry whose model equals model exactly (case matters); null when none does.
const QV_SMART_SETTING* FindModelRules(const QV_SMART_SETTING* table, int count, const char* model);
// The first of the model's 30 rules for attribute id; null when it has none.
const QV_SMART_RULE* FindRule(const QV_SMART_SETTING& model, int id);

// Copies text into a field of size bytes, cut to size - 1 characters and always terminated.
void CopyCut(char* field, std::size_t size, const char* text);

} // namespace qv::monitor
