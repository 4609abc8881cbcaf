#include "BoardDriver.h"

#include "ChannelFailure.h"
#include "WatchdogRule.h"
#include "devices/common/ChannelTable.h"

namespace qv::sim {
namespace {

bool HasReading(int ch) {
    return ch >= 0 && ch < kReadingCount;
}
bool IsChannel(int ch) {
    return ch >= 0 && ch < kChannelCount;
}
bool IsInput(int in) {
    return in == 1 || in == 2;
}
bool IsOutput(int o) {
    return o >= static_cast<int>(OutputId::Dout) && o <= static_cast<int>(OutputId::Alarm);
}
bool IsWarningOutput(int o) {
    return o == static_cast<int>(OutputId::Lamp) || o == static_cast<int>(OutputId::Alarm);
}
int Bit(int v) {
    return v != 0 ? 1 : 0;
}

} // namespace

void BoardDriver::BeginPoll() {
    m_store.BeginStretch();
}

// Called without asking QuietPoll, so EndStretch has to accept that no stretch was begun.
void BoardDriver::EndPoll() {
    m_store.EndStretch();
}

// No handle is kept, so opening just reports whether the driver is there. The readings below do
// not test driverPresent; stopping after a failed open is up to the caller.
bool BoardDriver::OpenDriver() {
    return Ask(Call::GetDrvHandle, [&] {
        BoardRow b;
        return m_store.LoadBoard(b) && b.driverPresent;
    });
}

// There is nothing to release, but going through Ask lets an injected fault make closing fail too.
bool BoardDriver::CloseDriver() {
    return Ask(Call::CloseDrvHandle, [] { return true; });
}

bool BoardDriver::Version(int& major, int& minor) {
    return Ask(Call::GetDrvVersion, [&] {
        BoardRow b;
        if (!m_store.LoadBoard(b))
            return false;
        major = b.versionMajor;
        minor = b.versionMinor;
        return true;
    });
}

bool BoardDriver::Reading(Call call, int channel, int& value) {
    if (!HasReading(channel))
        return false;
    return Ask(call, [&] {
        ChannelRow r;
        if (!m_store.LoadChannel(channel, r))
            return false;
        value = r.value;
        return true;
    });
}

bool BoardDriver::Limits(Call call, int channel, int& upper, int& lower) {
    if (!HasReading(channel))
        return false;
    return Ask(call, [&] {
        ChannelRow r;
        if (!m_store.LoadChannel(channel, r))
            return false;
        upper = r.upper;
        lower = r.lower;
        return true;
    });
}

bool BoardDriver::Event(int channel, int& state) {
    if (!IsChannel(channel))
        return false;
    return Ask(Call::GetEvent, [&] {
        ChannelRow r;
        if (!m_store.LoadChannel(channel, r))
            return false;
        // The event shows while it is latched or while its condition holds. A reading of 70 over
        // an upper limit of 60 gives 1 even if the latch is 0, and back at 50 it stays 1 if the
        // latch is set.
        state = r.latched || ChannelFailing(channel, r) ? 1 : 0;
        return true;
    });
}

// Success does not mean that the event is gone: ClearLatch sets the latch again while the
// condition holds, so the next Event can still give 1.
bool BoardDriver::ClearEvent(int channel) {
    return IsChannel(channel) && Act(Call::ClearEvent, [&] { return m_store.ClearLatch(channel); });
}

bool BoardDriver::WdtRunning(int& running) {
    return Ask(Call::RunningWdt, [&] {
        WatchdogRow w;
        if (!m_store.LoadWatchdog(w))
            return false;
        running = w.running;
        return true;
    });
}

bool BoardDriver::WdtTimeout(int& timeout) {
    return Ask(Call::GetWdtTimeout, [&] {
        WatchdogRow w;
        if (!m_store.LoadWatchdog(w))
            return false;
        timeout = w.timeout;
        return true;
    });
}

bool BoardDriver::WdtReload(int seconds) {
    if (seconds < kWatchdogMinSeconds || seconds > kWatchdogMaxSeconds)
        return false;
    bool reloaded = false;
    if (!Ask(Call::SetWdtCounter, [&] {
            reloaded = m_store.ReloadCountdown(seconds);
            return true;
        }))
        return false;
    if (reloaded)
        return true;
    // A countdown that ran out is settled by the write first; a board without the shared record
    // keeps the countdown in its row.
    return Act(Call::SetWdtCounter, [&] {
        WatchdogRow w;
        if (!m_store.LoadWatchdog(w))
            return false;
        ReloadWatchdog(w, seconds, m_store.NowMs());
        return m_store.SaveWatchdog(w);
    });
}

bool BoardDriver::WdtStop() {
    return Act(Call::StopWdt, [&] {
        WatchdogRow w;
        if (!m_store.LoadWatchdog(w))
            return false;
        StopWatchdog(w);
        return m_store.SaveWatchdog(w);
    });
}

bool BoardDriver::WdtMask(int output, int mask) {
    if (!IsWarningOutput(output))
        return false;
    // Returns a reference into w, so one lambda serves both the comparison and the assignment.
    auto slot = [output](WatchdogRow& w) -> int& {
        return output == static_cast<int>(OutputId::Lamp) ? w.maskLamp : w.maskAlarm;
    };
    // With maskLamp at 1 and a mask of 1 this returns true without a write. If the call is made to
    // fail, Holds is false and Act then reports the failure.
    if (Holds(Call::SetWdtMask, [&] {
            WatchdogRow w;
            return m_store.LoadWatchdog(w) && slot(w) == Bit(mask);
        }))
        return true;
    return Act(Call::SetWdtMask, [&] {
        WatchdogRow w;
        if (!m_store.LoadWatchdog(w))
            return false;
        if (slot(w) == Bit(mask))
            return true; // another process set it meanwhile
        slot(w) = Bit(mask);
        return m_store.SaveWatchdog(w);
    });
}

bool BoardDriver::WdtResetMask(int mask) {
    if (Holds(Call::SetWdtResetMask, [&] {
            WatchdogRow w;
            return m_store.LoadWatchdog(w) && w.maskReset == Bit(mask);
        }))
        return true;
    return Act(Call::SetWdtResetMask, [&] {
        WatchdogRow w;
        if (!m_store.LoadWatchdog(w))
            return false;
        // Checked again on a fresh row, since the read in Holds was a separate transaction and the
        // mask may have changed in between.
        if (w.maskReset == Bit(mask))
            return true;
        w.maskReset = Bit(mask);
        return m_store.SaveWatchdog(w);
    });
}

bool BoardDriver::InputMask(int input, int mask) {
    if (!IsInput(input))
        return false;
    // Input 1 is kInput1Channel itself and input 2 the channel after it.
    const int channel = kInput1Channel + input - 1;
    if (Holds(Call::SetUniversalInMask, [&] {
            ChannelRow r;
            return m_store.LoadChannel(channel, r) && r.mask == Bit(mask);
        }))
        return true;
    return Act(Call::SetUniversalInMask, [&] {
        ChannelRow r;
        if (!m_store.LoadChannel(channel, r))
            return false;
        if (r.mask == Bit(mask))
            return true;
        r.mask = Bit(mask);
        return m_store.SaveChannelLatching(channel, r); // an active input latches once unmasked
    });
}

bool BoardDriver::ResetMask(int mask) {
    if (Holds(Call::SetResetMask, [&] {
            BoardRow b;
            return m_store.LoadBoard(b) && b.resetMask == Bit(mask);
        }))
        return true;
    return Act(Call::SetResetMask, [&] {
        BoardRow b;
        if (!m_store.LoadBoard(b))
            return false;
        if (b.resetMask == Bit(mask))
            return true;
        b.resetMask = Bit(mask);
        return m_store.SaveBoard(b);
    });
}

// This is the channel's present value, not its latch, so it can be back at 0 while Event still
// reports the failure.
bool BoardDriver::BacklightError(int& failed) {
    return Ask(Call::GetLightblowErr, [&] {
        ChannelRow r;
        if (!m_store.LoadChannel(kBacklightChannel, r))
            return false;
        failed = r.value;
        return true;
    });
}

bool BoardDriver::IdeErr(int on) {
    return Act(Call::SetIdeErr, [&] {
        MirrorRow m;
        if (!m_store.LoadMirror(m))
            return false;
        m.ideErr = Bit(on);
        // Repeated calls with the same value are counted too, which is why there is no Holds
        // shortcut here.
        ++m.ideErrCalls;
        return m_store.SaveMirror(m);
    });
}

bool BoardDriver::Input(int input, int& level) {
    if (!IsInput(input))
        return false;
    return Ask(Call::GetUniversalIn, [&] {
        ChannelRow r;
        if (!m_store.LoadChannel(kInput1Channel + input - 1, r))
            return false;
        level = r.value;
        return true;
    });
}

bool BoardDriver::Out(Call call, int output, int& level) {
    if (!IsOutput(output))
        return false;
    return Ask(call, [&] {
        OutputRow o;
        if (!m_store.LoadOutput(static_cast<OutputId>(output), o))
            return false;
        level = o.level;
        return true;
    });
}

bool BoardDriver::SetOut(Call call, int output, int value, bool inverted) {
    if (!IsOutput(output) || (inverted && !IsWarningOutput(output)))
        return false;
    return Act(call, [&] {
        const auto id = static_cast<OutputId>(output);
        OutputRow o;
        if (!m_store.LoadOutput(id, o))
            return false;
        o.level = inverted ? 1 - Bit(value) : Bit(value);
        o.lastKind = inverted ? WriteKind::Inverted : WriteKind::Plain;
        o.lastValue = value;
        ++o.writes;
        o.lastWriteUnixMs = m_store.NowUnixMs();
        return m_store.SaveOutput(id, o);
    });
}

// The tone is just recorded: the call does not wait for its duration, and both numbers are stored
// without a range check.
bool BoardDriver::Buzzer(int frequency, int durationMs) {
    return Act(Call::StartInsideBuzzer, [&] { return m_store.AddTone(frequency, durationMs); });
}

} // namespace qv::sim
