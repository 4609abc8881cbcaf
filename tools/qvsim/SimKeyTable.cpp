#include "SimKeyTable.h"

#include "SimArgs.h"
#include "devices/sim/ChannelTable.h"

#include <algorithm>
#include <climits>

namespace qvsim {

std::string Num(std::int64_t v) {
    return std::to_string(v);
}

namespace {

const qv::sim::ChannelRow& Ch(const BoardSnapshot& s, int c) {
    return s.channels[static_cast<size_t>(c)];
}
const qv::sim::OutputRow& Out(const BoardSnapshot& s, int o) {
    return s.outputs[static_cast<size_t>(o)];
}
const qv::sim::DiskRow& Disk(const BoardSnapshot& s, int d) {
    return s.disks[static_cast<size_t>(d)];
}

} // namespace

std::optional<qv::sim::AttributeEntry> FindAttr(const BoardSnapshot& s, int disk, int id) {
    const auto& d = Disk(s, disk);
    return qv::sim::FindAttribute(d.smartData, d.smartThresholds, id);
}

// A change without a check of the board's present state.
Change SimpleChange(std::string what, std::function<bool(qv::sim::Board&)> apply) {
    return Change{nullptr, std::move(apply), std::move(what)};
}

std::optional<std::int64_t> CheckedValue(std::string_view text, std::int64_t min, std::int64_t max,
                                         std::string& error) {
    auto v = ParseInRange(text, min, max);
    if (!v)
        error = "'" + std::string(text) + "' is not a number from " + Num(min) + " to " + Num(max);
    return v;
}

namespace {

std::optional<Change> SetFlag(std::string_view text, std::string& error,
                              std::function<bool(qv::sim::Board&, bool)> f) {
    auto v = CheckedValue(text, 0, 1, error);
    if (!v)
        return std::nullopt;
    const bool on = *v != 0;
    return SimpleChange("", [f, on](qv::sim::Board& b) { return f(b, on); });
}

std::optional<Change> SetByte(std::string_view text, std::string& error,
                              std::function<bool(qv::sim::Board&, int)> f) {
    auto v = CheckedValue(text, 0, 255, error);
    if (!v)
        return std::nullopt;
    const int n = static_cast<int>(*v);
    return SimpleChange("", [f, n](qv::sim::Board& b) { return f(b, n); });
}

std::optional<Change> SetLimit(const KeyArgs& a, std::string_view text, std::string& error, bool upper) {
    auto v = CheckedValue(text, INT_MIN, INT_MAX, error);
    if (!v)
        return std::nullopt;
    const int ch = a.a;
    const int n = static_cast<int>(*v);
    const bool temperature = qv::sim::ChannelAt(ch).kind == qv::sim::ChannelKind::Temperature;
    if (!upper && temperature) {
        error = "temperatures have an upper limit only";
        return std::nullopt;
    }
    Change c;
    c.check = [=](BoardSnapshot& s) -> std::string {
        auto& r = s.channels[static_cast<size_t>(ch)];
        const int newUpper = upper ? n : r.upper;
        const int newLower = upper ? r.lower : n;
        if (!temperature && newUpper < newLower)
            return "the upper limit of channel " + Num(ch) + " would lie below its lower limit (" +
                   Num(newUpper) + " < " + Num(newLower) + ")";
        r.upper = newUpper;
        r.lower = newLower;
        return {};
    };
    c.apply = [=](qv::sim::Board& b) {
        auto s = b.Snapshot();
        if (!s)
            return false;
        const auto& r = Ch(*s, ch);
        return b.SetLimits(ch, upper ? n : r.upper, upper ? r.lower : n);
    };
    return c;
}

} // namespace

const std::vector<Key>& KeyTable() {
    static const std::vector<Key> keys = {
        {"channel.#.value", Slot::Reading, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Ch(s, a.a).value); },
         [](const KeyArgs& a, std::string_view t, std::string& e) -> std::optional<Change> {
             auto v = CheckedValue(t, INT_MIN, INT_MAX, e);
             if (!v)
                 return std::nullopt;
             return SimpleChange("", [ch = a.a, n = static_cast<int>(*v)](qv::sim::Board& b) { return b.SetValue(ch, n); });
         },
         "reading of channel 0..8 (mV, °C); outside its limits it latches the channel's event"},
        {"channel.#.upper", Slot::Reading, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Ch(s, a.a).upper); },
         [](const KeyArgs& a, std::string_view t, std::string& e) { return SetLimit(a, t, e, true); },
         "the board's upper limit of channel 0..8"},
        {"channel.#.lower", Slot::Reading, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Ch(s, a.a).lower); },
         [](const KeyArgs& a, std::string_view t, std::string& e) { return SetLimit(a, t, e, false); },
         "the board's lower limit of voltage channel 0..6"},
        {"event.#", Slot::Event, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) {
             return Num(Ch(s, a.a).latched || qv::sim::ChannelFailing(a.a, Ch(s, a.a)) ? 1 : 0);
         },
         [](const KeyArgs& a, std::string_view t, std::string& e) {
             return SetFlag(t, e, [ch = a.a](qv::sim::Board& b, bool on) { return on ? b.RaiseEvent(ch) : b.ClearEvent(ch); });
         },
         "latched event of channel 0..14: 1 raises it, 0 clears it (it stays while its condition holds)"},
        {"input.#", Slot::Input, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Ch(s, qv::sim::kInput1Channel + a.a - 1).value); },
         [](const KeyArgs& a, std::string_view t, std::string& e) {
             return SetFlag(t, e, [in = a.a](qv::sim::Board& b, bool on) { return b.SetInput(in, on); });
         },
         "universal input 1 or 2: 1 active"},
        {"input.#.mask", Slot::Input, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Ch(s, qv::sim::kInput1Channel + a.a - 1).mask); },
         nullptr, "the input's mask as the driver got it (1 masked)"},
        {"backlight.failed", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(Ch(s, qv::sim::kBacklightChannel).value); },
         [](const KeyArgs&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetBacklightFailed(on); });
         },
         "1: the backlight lamp has failed (latches event 12)"},
        {"backlight.control", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.board.blControl); }, nullptr,
         "the backlight switched on (1) or off by SetBLControl"},
        {"backlight.calls", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.board.blCalls); }, nullptr, "SetBLControl calls"},
        {"watchdog.running", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.running); }, nullptr, "1 while counting down"},
        {"watchdog.period", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.periodS); }, nullptr,
         "seconds of the last reload"},
        {"watchdog.left_ms", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) {
             return Num(s.watchdog.running ? std::max<std::int64_t>(0, s.watchdog.deadlineMs - s.nowMs) : 0);
         },
         nullptr, "time left before it runs out (0 when stopped)"},
        {"watchdog.timeout", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.timeout); }, nullptr,
         "1: it ran out (until event 11 is cleared)"},
        {"watchdog.mask.lamp", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.maskLamp); }, nullptr,
         "0: expiry switches the lamp output on"},
        {"watchdog.mask.alarm", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.maskAlarm); }, nullptr,
         "0: expiry switches the alarm output on"},
        {"watchdog.mask.reset", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.maskReset); }, nullptr,
         "0: expiry resets the machine (counted only)"},
        {"watchdog.reloads", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.reloads); }, nullptr, "reloads counted"},
        {"watchdog.last_reload_age_ms", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) {
             return Num(s.watchdog.reloads ? s.nowMs - s.watchdog.lastReloadMs : -1);
         },
         nullptr, "time since the last reload (-1: none)"},
        {"watchdog.longest_gap_ms", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.longestGapMs); }, nullptr,
         "longest time between two reloads of one countdown"},
        {"watchdog.expiries", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.expiries); }, nullptr, "times it ran out"},
        {"watchdog.resets", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.resets); }, nullptr,
         "hardware resets it asked for"},
        {"watchdog.last_reset_unix_ms", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.watchdog.resets ? s.watchdog.lastResetUnixMs : 0); },
         nullptr, "when the last reset happened (0: never)"},
        {"reset.mask", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.board.resetMask); }, nullptr,
         "remote reset mask as the driver got it (1 masked)"},
        {"output.#", Slot::Output, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Out(s, a.a).level); }, nullptr,
         "level of output alarm, lamp or dout"},
        {"output.#.call", Slot::Output, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return std::string(qv::sim::WriteKindName(Out(s, a.a).lastKind)); },
         nullptr, "what set it last: none, plain, inverted, watchdog"},
        {"output.#.value", Slot::Output, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Out(s, a.a).lastValue); }, nullptr,
         "argument of the last driver write"},
        {"output.#.writes", Slot::Output, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Out(s, a.a).writes); }, nullptr, "driver writes"},
        {"mirror.array", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.mirror.arrayStatus); },
         [](const KeyArgs&, std::string_view t, std::string& e) {
             return SetByte(t, e, [](qv::sim::Board& b, int n) { return b.SetArrayStatus(n); });
         },
         "array status: 0 Good, 1 No Device, 2 Un Config, 3 ReBuild, 4 Reduced, 5 Dead"},
        {"mirror.active", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.mirror.activeDisk); },
         [](const KeyArgs&, std::string_view t, std::string& e) {
             return SetByte(t, e, [](qv::sim::Board& b, int n) { return b.SetActiveDisk(n); });
         },
         "active disk: 0 master, 1 slave"},
        {"mirror.busy", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.mirror.busy); },
         [](const KeyArgs&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetDiskBusy(on); });
         },
         "1: the disks are busy"},
        {"mirror.standby", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.mirror.standbyRequests); }, nullptr,
         "standby requests (SetSmiDevStandby)"},
        {"mirror.ide_err", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.mirror.ideErr); }, nullptr,
         "mirror-disk error indication (SetIdeErr)"},
        {"mirror.ide_err_calls", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.mirror.ideErrCalls); }, nullptr, "SetIdeErr calls"},
        {"disk.#.kind", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Disk(s, a.a).kind); },
         [](const KeyArgs& a, std::string_view t, std::string& e) {
             return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) { return b.SetDiskKind(d, n); });
         },
         "0 disk, 1 CD-ROM, 254 other device, 255 none"},
        {"disk.#.state", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Disk(s, a.a).state); },
         [](const KeyArgs& a, std::string_view t, std::string& e) {
             return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) { return b.SetDiskState(d, n); });
         },
         "0 good, 1 absent, 2 broken"},
        {"disk.#.model", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return qv::sim::ModelOf(Disk(s, a.a).identify); },
         [](const KeyArgs& a, std::string_view t, std::string& e) -> std::optional<Change> {
             if (t.size() > QV_MODEL_LENGTH) {
                 e = "a model has at most 40 characters";
                 return std::nullopt;
             }
             for (char c : t)
                 if (c < 0x20 || c > 0x7E) {
                     e = "a model is printable ASCII text";
                     return std::nullopt;
                 }
             return SimpleChange("", [d = a.a, m = std::string(t)](qv::sim::Board& b) { return b.SetModel(d, m); });
         },
         "model text of the identification (blank-padded to 40)"},
        {"disk.#.smart_version", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Disk(s, a.a).smartVersion); },
         [](const KeyArgs& a, std::string_view t, std::string& e) {
             return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) {
                 auto s = b.Snapshot();
                 return s && b.SetSmartVersion(d, n, Disk(*s, d).smartRevision);
             });
         },
         "SMART version (version and revision both 0: not supported)"},
        {"disk.#.smart_revision", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Disk(s, a.a).smartRevision); },
         [](const KeyArgs& a, std::string_view t, std::string& e) {
             return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) {
                 auto s = b.Snapshot();
                 return s && b.SetSmartVersion(d, Disk(*s, d).smartVersion, n);
             });
         },
         "SMART revision"},
        {"disk.#.smart_status", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(Disk(s, a.a).smartStatus); },
         [](const KeyArgs& a, std::string_view t, std::string& e) -> std::optional<Change> {
             auto v = CheckedValue(t, INT_MIN, INT_MAX, e);
             if (!v)
                 return std::nullopt;
             return SimpleChange("", [d = a.a, n = static_cast<int>(*v)](qv::sim::Board& b) { return b.SetSmartStatus(d, n); });
         },
         "SMART status value"},
        {"disk.#.attr.#.current", Slot::Disk, Slot::Attr, nullptr, nullptr, "normalised value of attribute 1..255"},
        {"disk.#.attr.#.worst", Slot::Disk, Slot::Attr, nullptr, nullptr, "worst value"},
        {"disk.#.attr.#.raw", Slot::Disk, Slot::Attr, nullptr, nullptr, "raw value (48 bits)"},
        {"disk.#.attr.#.flags", Slot::Disk, Slot::Attr, nullptr, nullptr, "flags (16 bits)"},
        {"disk.#.attr.#.threshold", Slot::Disk, Slot::Attr, nullptr, nullptr,
         "the drive's threshold; setting a field of a missing attribute adds it"},
        {"devmem.#", Slot::Word, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) { return Num(s.devWords[static_cast<size_t>(a.a)]); },
         [](const KeyArgs& a, std::string_view t, std::string& e) -> std::optional<Change> {
             auto v = CheckedValue(t, 0, 0xFFFF, e);
             if (!v)
                 return std::nullopt;
             return SimpleChange("", [w = a.a, n = static_cast<std::uint16_t>(*v)](qv::sim::Board& b) { return b.SetDevWord(w, n); });
         },
         "device-memory word 0..255 (16 bits)"},
        {"tones.count", Slot::None, Slot::None, [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.toneCount); },
         nullptr, "tones sounded by the driver (StartInsideBuzzer)"},
        {"tones.last", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) {
             return s.tones.empty() ? std::string() : Num(s.tones.back().frequency) + " " + Num(s.tones.back().durationMs);
         },
         nullptr, "frequency and duration of the driver's last tone (empty: none)"},
        {"tones.log.count", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(static_cast<std::int64_t>(s.toneLogCount)); }, nullptr,
         "lines of tones.log (the platform's tone call)"},
        {"tones.log.last", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return s.toneLog.empty() ? std::string() : s.toneLog.back().text; },
         nullptr, "text of its last line"},
        {"power.count", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(static_cast<std::int64_t>(s.powerLogCount)); }, nullptr,
         "lines of power.log (power requests of the dry-run backend)"},
        {"power.last", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return s.powerLog.empty() ? std::string() : s.powerLog.back().text; },
         nullptr, "text of its last line"},
        {"driver.present", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.board.driverPresent); },
         [](const KeyArgs&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetDriverPresent(on); });
         },
         "0: GetDrvHandle fails (driver absent)"},
        {"driver.version", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.board.versionMajor) + "." + Num(s.board.versionMinor); },
         [](const KeyArgs&, std::string_view t, std::string& e) -> std::optional<Change> {
             int major = 0, minor = 0;
             if (!ParseVersion(t, major, minor)) {
                 e = "a version is MAJOR.MINOR, for example 0.9";
                 return std::nullopt;
             }
             return SimpleChange("", [=](qv::sim::Board& b) { return b.SetDriverVersion(major, minor); });
         },
         "version the driver reports (MAJOR.MINOR)"},
        {"mirror.present", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.board.mirrorPresent); },
         [](const KeyArgs&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetMirrorPresent(on); });
         },
         "0: GetSmiDrvHandle fails (mirror driver absent)"},
        {"smart.present", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) { return Num(s.board.smartPresent); },
         [](const KeyArgs&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetSmartPresent(on); });
         },
         "0: OpenSMART fails (SMART library absent)"},
        {"fail", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs&) {
             std::string out;
             for (const auto& n : s.failingCalls)
                 out += (out.empty() ? "" : " ") + n;
             return out;
         },
         nullptr, "the calls made to fail, separated by blanks"},
        {"fail.#", Slot::CallName, Slot::None,
         [](const BoardSnapshot& s, const KeyArgs& a) {
             for (const auto& n : s.failingCalls)
                 if (n == a.name)
                     return std::string("1");
             return std::string("0");
         },
         [](const KeyArgs& a, std::string_view t, std::string& e) {
             return SetFlag(t, e, [call = *qv::sim::CallFromName(a.name)](qv::sim::Board& b, bool on) {
                 return b.SetCallFailing(call, on);
             });
         },
         "1: the named call fails (returns failure) until set to 0"},
    };
    return keys;
}

} // namespace qvsim
