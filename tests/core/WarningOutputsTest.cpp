/*
 * Checks when the alarm and lamp outputs are really driven, by looking at what reaches the
 * simulated board. Each test stores settings, calls CQV_Alarm or CQV_Led and reads the output's
 * row back: its level, its number of writes, and the kind and value of the last one. Constructing
 * CQV_Alarm already writes to its output, so write counts are compared with a row read after
 * construction.
 */
#include "core/CQV_Alarm.h"
#include "core/CQV_Led.h"
#include "devices/sim/Board.h"
#include "settings/CQV_Registry.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using qv::sim::OutputId;
using qv::sim::WriteKind;

void Store(const char* key, const char* name, const char* text) {
    CQV_Registry reg(key);
    reg.m_strValueName = name;
    std::snprintf(reg.m_szRegBuff, sizeof reg.m_szRegBuff, "%s", text);
    ASSERT_EQ(reg.Write(), 0);
}

class WarningOutputs : public qv::test::StateDirTest {
protected:
    // A failed snapshot is reported and gives a zeroed row, so the caller can go on without
    // touching an empty optional.
    qv::sim::OutputRow Output(OutputId id) {
        auto snap = m_board.Snapshot();
        EXPECT_TRUE(snap.has_value());
        return snap ? snap->outputs[static_cast<int>(id)] : qv::sim::OutputRow{};
    }
    qv::sim::Board m_board;
};

// A channel's flag in m_nAlarmFlag stops it from driving the output again until ClearAlarmFlag,
// which switches the output off and frees all channels checked here. Channel 4 still causes a
// write of its own while channel 2 has the alarm on, which makes two after construction.
TEST_F(WarningOutputs, ConstructionSwitchesOffAndChannelsLatchOncePerErrorPeriod) {
    Store("VOLT", "Alarm", "1");
    CQV_Alarm alarm;
    const auto afterConstruction = Output(OutputId::Alarm);
    EXPECT_EQ(afterConstruction.level, 0);
    EXPECT_EQ(afterConstruction.lastKind, WriteKind::Plain);

    alarm.StartAlarm(1, 2, "VOLT");
    alarm.StartAlarm(1, 2, "VOLT"); // the same channel on the next poll: no driver call
    EXPECT_EQ(Output(OutputId::Alarm).level, 1);
    EXPECT_EQ(Output(OutputId::Alarm).writes, afterConstruction.writes + 1);
    EXPECT_EQ(alarm.m_nAlarmFlag[2], 1);

    alarm.StartAlarm(1, 4, "VOLT"); // another channel drives it once more
    EXPECT_EQ(Output(OutputId::Alarm).writes, afterConstruction.writes + 2);
    EXPECT_EQ(alarm.m_nAlarmFlag[4], 1);

    alarm.ClearAlarmFlag();
    EXPECT_EQ(Output(OutputId::Alarm).level, 0);
    EXPECT_EQ(alarm.m_nAlarmFlag[2], 0);
    EXPECT_EQ(alarm.m_nAlarmFlag[4], 0);
}

TEST_F(WarningOutputs, DisabledOrMissingActionSwitchesNothingAndIsAskedAgain) {
    CQV_Led led;
    const auto before = Output(OutputId::Lamp);
    led.StartLed(1, 7, "TEMP"); // "LED" missing
    Store("TEMP", "LED", "0");
    led.StartLed(1, 7, "TEMP");
    EXPECT_EQ(Output(OutputId::Lamp).writes, before.writes);
    // The flag stays 0 when the action is off. If it were set here, enabling "LED" during the
    // fault would have no effect until the flags were cleared.
    EXPECT_EQ(led.m_nLedFlag[7], 0);

    Store("TEMP", "LED", "1"); // enabled while the fault lasts: counts at the next call
    led.StartLed(1, 7, "TEMP");
    EXPECT_EQ(Output(OutputId::Lamp).level, 1);
    EXPECT_EQ(led.m_nLedFlag[7], 1);
}

TEST_F(WarningOutputs, SecondUniversalInputReadsItsOwnValuesOnlyInItsKey) {
    Store("INPUT", "Alarm", "0");
    Store("INPUT", "Alarm2", "1");
    Store("VOLT", "Alarm", "1");
    CQV_Alarm alarm;
    // Channel 10 selects the name "Alarm2" whatever the key, so the "1" under "Alarm" in "VOLT" is
    // not used.
    EXPECT_EQ(alarm.SetAlarm("VOLT", 10), 0); // "Alarm2" exists only in "INPUT"
    EXPECT_EQ(alarm.SetAlarm("INPUT", 9), 0);
    EXPECT_EQ(alarm.SetAlarm("INPUT", 10), 1);
}

// Switching on sends 1 through the plain call or 0 through the inverted one, and switching off the
// reverse. The mixed rows show that alarm and lamp follow their own settings.
TEST_F(WarningOutputs, InversionSettingSelectsTheInvertedCallWithTheOppositeLevel) {
    struct Case {
        const char* invertAlarm;
        const char* invertLamp;
        WriteKind alarmKind;
        WriteKind lampKind;
    } cases[] = {
        {"1", "0", WriteKind::Inverted, WriteKind::Plain},
        {"0", "1", WriteKind::Plain, WriteKind::Inverted},
        {"1 ", "", WriteKind::Plain, WriteKind::Plain}, // only the exact text "1" inverts
    };
    for (const auto& c : cases) {
        // The rows share one state folder, so both values are written each time; a "1" from the
        // row before would otherwise stay in force.
        Store("INVERT", "Alarm", c.invertAlarm);
        Store("INVERT", "Lamp", c.invertLamp);
        CQV_Alarm alarm;
        CQV_Led led;
        alarm.SetAlarmParam(3, 1);
        led.SetLedParam(2, 1);
        const auto a = Output(OutputId::Alarm);
        const auto l = Output(OutputId::Lamp);
        EXPECT_EQ(a.lastKind, c.alarmKind);
        EXPECT_EQ(l.lastKind, c.lampKind);
        EXPECT_EQ(a.lastValue, c.alarmKind == WriteKind::Inverted ? 0 : 1);
        EXPECT_EQ(l.lastValue, c.lampKind == WriteKind::Inverted ? 0 : 1);
        alarm.SetAlarmParam(3, 0);
        EXPECT_EQ(Output(OutputId::Alarm).lastValue, c.alarmKind == WriteKind::Inverted ? 1 : 0);
    }
}

} // namespace
