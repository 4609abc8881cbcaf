/*
 * Checks how stored settings become masks, where 0 lets an action through and 1 blocks it, and how
 * the watchdog's period is read from text. Each test writes values, calls a fresh object and
 * compares the number it hands back through a pointer. No defaults are created here, so a value
 * that a test does not store is missing.
 */
#include "core/CQV_Reset.h"
#include "core/CQV_Universal.h"
#include "core/CQV_Wdt.h"
#include "settings/CQV_Registry.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using Values = std::map<std::string, std::optional<std::string>>; // nullopt = value missing

void Store(const char* key, const Values& values) {
    for (const auto& [name, text] : values) {
        // A missing value is skipped, not deleted, so it is missing only if nothing stored it
        // earlier in the same state folder.
        if (!text)
            continue;
        CQV_Registry reg(key);
        reg.m_strValueName = name.c_str();
        std::snprintf(reg.m_szRegBuff, sizeof reg.m_szRegBuff, "%s", text->c_str());
        ASSERT_EQ(reg.Write(), 0);
    }
}

class Masks : public qv::test::StateDirTest {};

TEST_F(Masks, WatchdogActionMasks) {
    struct Case {
        Values wdt;
        int action;
        int mask;
    } cases[] = {
        {{{"Flag", "0"}, {"Alarm", "1"}}, 3, 1}, // monitoring off masks every action
        {{{"Flag", "1"}, {"Alarm", "1"}}, 3, 0},
        {{{"Flag", "1"}, {"LED", "1"}, {"Reset", "0"}}, 2, 0},
        {{{"Flag", "1"}, {"LED", "1"}, {"Reset", "0"}}, 4, 1},
        {{{"Flag", "1"}, {"Reset", "1"}}, 4, 0},
        {{{"Flag", "1"}, {"Alarm", std::nullopt}}, 3, 1},      // missing value reads as off
        {{{"Flag", "1"}, {"Alarm", "1 "}}, 3, 1},              // only the exact text "1" is on
        {{{"Flag", "1"}, {"Alarm", "1"}, {"LED", "1"}}, 7, 1}, // unknown action
        {{}, 3, 1},                                            // no key at all
    };
    for (const auto& c : cases) {
        // A new folder per row keeps earlier values out: "Alarm" = "1" from the second row would
        // otherwise turn the nullopt row's mask from 1 to 0.
        qv::test::TempStateDir fresh;
        Store("WDT", c.wdt);
        // Starts at neither 0 nor 1, so a call that leaves the mask alone fails the row.
        int mask = -1;
        CQV_Wdt().SetMask(c.action, &mask);
        EXPECT_EQ(mask, c.mask) << "action " << c.action;
    }
}

TEST_F(Masks, WatchdogPeriod) {
    struct Case {
        std::optional<std::string> timeout;
        int seconds;
    } cases[] = {{"30", 30}, {"0", 5}, {"", 5}, {std::nullopt, 5}, {"12ab", 12}, {" 7", 7}, {"255", 255}};
    // "0", an empty text and a missing value all give 5 seconds, while "12ab" keeps its leading
    // 12.
    for (const auto& c : cases) {
        qv::test::TempStateDir fresh;
        Store("WDT", {{"Timeout", c.timeout}});
        int seconds = -1;
        CQV_Wdt().SetCounter(&seconds);
        EXPECT_EQ(seconds, c.seconds) << (c.timeout ? *c.timeout : "<missing>");
    }
}

TEST_F(Masks, UniversalInputAndRemoteResetMasks) {
    Store("INPUT", {{"Flag2", "1"}});
    int mask = -1;
    CQV_Universal().SetInMask(2, &mask);
    EXPECT_EQ(mask, 0);
    CQV_Universal().SetInMask(1, &mask); // "Flag" missing
    EXPECT_EQ(mask, 1);
    CQV_Universal().SetInMask(5, &mask); // any other input number reads "Flag2"
    EXPECT_EQ(mask, 0);

    // Asked before "MISC" holds a "Flag", so this is the missing-value case: masked.
    CQV_Reset().SetMask(&mask);
    EXPECT_EQ(mask, 1);
    Store("MISC", {{"Flag", "1"}});
    CQV_Reset().SetMask(&mask);
    EXPECT_EQ(mask, 0);
}

} // namespace
