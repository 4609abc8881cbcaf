/*
 * Searches the rule tables by model and by attribute id, and turns texts into fixed fields. The
 * pointers returned lead into the caller's table and last only as long as it does.
 */
#include "monitor/SmartRules.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace qv::monitor {
namespace {

// At most 8 characters, so the value always fits in 32 bits.
DWORD LeadingHex32(std::string_view part) {
    DWORD value = 0;
    for (char c : part) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value << 4 | static_cast<DWORD>(digit);
    }
    return value;
}

} // namespace

Hex64 SplitHex64(const char* text) {
    const std::string_view t = text ? text : "";
    if (t.size() <= 8)
        return {0, LeadingHex32(t)};
    // "123456789ABC" gives high 0x1234 and low 0x56789ABC; of 18 characters, the 9th and 10th are
    // dropped.
    const std::size_t highLength = std::min<std::size_t>(t.size() - 8, 8);
    return {LeadingHex32(t.substr(0, highLength)), LeadingHex32(t.substr(t.size() - 8))};
}

const QV_SMART_SETTING* FindModelRules(const QV_SMART_SETTING* table, int count, const char* model) {
    // A null table or model skips the loop and gives null.
    for (int i = 0; table && model && i < count; ++i)
        if (std::strcmp(table[i].szModel, model) == 0)
            return &table[i];
    return nullptr;
}

const QV_SMART_RULE* FindRule(const QV_SMART_SETTING& model, int id) {
    // Id 0 would match an unfilled rule, so JudgeAttribute sorts it out beforehand.
    for (const QV_SMART_RULE& rule : model.rule)
        if (rule.bId == id)
            return &rule;
    return nullptr;
}

void CopyCut(char* field, std::size_t size, const char* text) {
    // Size 0 must leave here: size - 1 below would wrap to a huge value and lift the cut.
    if (!field || size == 0)
        return;
    const std::size_t n = text ? std::min(std::strlen(text), size - 1) : 0;
    if (n)
        std::memcpy(field, text, n);
    // "abcdef" in a field of 4 becomes "abc"; bytes behind the terminator keep their old content.
    field[n] = '\0';
}

} // namespace qv::monitor
