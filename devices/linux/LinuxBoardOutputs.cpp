// The Linux board: watchdog, masks, digital inputs and outputs, the buzzer.
#include "LinuxBoard.h"

#include "devices/common/ChannelTable.h"
#include "platform/Beep.h"

#include <chrono>

namespace qv::hw {
namespace {

using qv::kWatchdogChannel;
constexpr int kDoutOutput = 1;
constexpr int kLampOutput = 2;
constexpr int kAlarmOutput = 3;

int Bit(int v) {
    return v != 0 ? 1 : 0;
}

bool IsInput(int input) {
    return input == 1 || input == 2;
}

LineRole InputLine(int input) {
    return input == 1 ? LineRole::Input1 : LineRole::Input2;
}

std::optional<LineRole> WarningLine(int output) {
    if (output == kLampOutput)
        return LineRole::Lamp;
    if (output == kAlarmOutput)
        return LineRole::Alarm;
    return std::nullopt;
}

std::optional<LineRole> OutputLine(int output) {
    return output == kDoutOutput ? std::optional<LineRole>(LineRole::Dout) : WarningLine(output);
}

} // namespace

// An expiry latches the watchdog's event and switches on the outputs its masks let it, as the
// board did; a reset by the watchdog before this start counts as an expiry seen now.
void LinuxBoard::SettleWatchdog() {
    const WatchdogExpiry e = m_watchdog.Settle();
    if (e.lamp)
        m_lines.Set(LineRole::Lamp, 1);
    if (e.alarm)
        m_lines.Set(LineRole::Alarm, 1);
    if (e.expired || m_watchdog.TakeBootReset())
        m_latched[kWatchdogChannel] = true;
}

bool LinuxBoard::WdtRunning(int& running) {
    const Lock lock(m_mutex);
    SettleWatchdog();
    return m_watchdog.Running(running);
}

bool LinuxBoard::WdtPeriodInForce(int& seconds) {
    const Lock lock(m_mutex);
    const std::optional<int> period = m_watchdog.PeriodInForce();
    if (period)
        seconds = *period;
    return period.has_value();
}

bool LinuxBoard::WdtTimeout(int& timeout) {
    const Lock lock(m_mutex);
    SettleWatchdog();
    timeout = m_watchdog.TimedOut() ? 1 : 0;
    return true;
}

bool LinuxBoard::WdtReload(int seconds) {
    const Lock lock(m_mutex);
    SettleWatchdog();
    const bool done = m_watchdog.Reload(seconds);
    SettleWatchdog(); // the first opening may have found a reset by the watchdog
    return done;
}

bool LinuxBoard::WdtStop() {
    const Lock lock(m_mutex);
    SettleWatchdog();
    return m_watchdog.Stop();
}

bool LinuxBoard::WdtMask(int output, int mask) {
    if (!WarningLine(output))
        return false;
    const Lock lock(m_mutex);
    SettleWatchdog();
    m_watchdog.SetOutputMask(output == kLampOutput, mask);
    return true;
}

bool LinuxBoard::WdtResetMask(int mask) {
    const Lock lock(m_mutex);
    SettleWatchdog();
    const bool done = m_watchdog.SetResetMask(mask);
    SettleWatchdog();
    return done;
}

// An input that is active when it is unmasked latches at once, as on the board.
bool LinuxBoard::InputMask(int input, int mask) {
    if (!IsInput(input))
        return false;
    const Lock lock(m_mutex);
    int& slot = m_inputMask[static_cast<std::size_t>(input - 1)];
    const int was = slot;
    slot = Bit(mask);
    if (was != 0 && slot == 0 && m_lines.Has(InputLine(input))) {
        const int channel = 9 + input - 1;
        if (FailingNow(channel).value_or(false))
            m_latched[static_cast<std::size_t>(channel)] = true;
    }
    return true;
}

// The remote reset input has no counterpart on a Linux machine: the mask is taken and changes nothing.
bool LinuxBoard::ResetMask(int) {
    return true;
}

bool LinuxBoard::BacklightError(int& failed) {
    const Lock lock(m_mutex);
    int level = 0;
    if (!m_lines.Get(LineRole::BacklightFailure, level))
        return false;
    failed = Bit(level);
    return true;
}

// Without a line for it, the mirror error indication is only kept.
bool LinuxBoard::IdeErr(int on) {
    const Lock lock(m_mutex);
    return !m_lines.Has(LineRole::IdeError) || m_lines.Set(LineRole::IdeError, Bit(on));
}

bool LinuxBoard::Input(int input, int& level) {
    if (!IsInput(input))
        return false;
    const Lock lock(m_mutex);
    int value = 0;
    if (!m_lines.Get(InputLine(input), value))
        return false;
    level = Bit(value);
    return true;
}

bool LinuxBoard::Out(dev::Call, int output, int& level) {
    const std::optional<LineRole> line = OutputLine(output);
    if (!line)
        return false;
    const Lock lock(m_mutex);
    if (WarningLine(output))
        SettleWatchdog(); // the countdown's end may have switched it
    int value = 0;
    if (!m_lines.Get(*line, value))
        return false;
    level = Bit(value);
    return true;
}

bool LinuxBoard::SetOut(dev::Call, int output, int value, bool inverted) {
    const std::optional<LineRole> line = OutputLine(output);
    if (!line || (inverted && !WarningLine(output)))
        return false;
    const Lock lock(m_mutex);
    if (WarningLine(output))
        SettleWatchdog();
    return m_lines.Set(*line, inverted ? 1 - Bit(value) : Bit(value));
}

// The board's buzzer is the PC speaker, sounded (and recorded) by the platform's tone call that
// returns at once, as the board's did. A tone asked for while one sounds is dropped: the buzzer
// pattern never overlaps its tones.
bool LinuxBoard::Buzzer(int frequency, int durationMs) {
    if (frequency < 37 || frequency > 32767 || durationMs < 0)
        return false;
    const Lock lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (now < m_toneEnds)
        return true;
    if (!qv::StartBeep(static_cast<DWORD>(frequency), static_cast<DWORD>(durationMs)))
        return false;
    m_toneEnds = now + std::chrono::milliseconds(qv::ToneLengthMs(static_cast<DWORD>(durationMs)));
    return true;
}

} // namespace qv::hw
