#include "SimKeys.h"

#include "SimArgs.h"
#include "devices/sim/ChannelTable.h"
#include "devices/sim/SmartSector.h"

#include <climits>
#include <vector>

namespace qvsim {
namespace {

using qv::sim::BoardSnapshot;

// The kinds of '#' in a key pattern, each with its own numbering.
enum class Slot { None, Reading, Event, Input, Output, Disk, Attr, Word, CallName };

struct Args {
    int a = 0;
    int b = 0;
    std::string name;
};

using Getter = std::string (*)(const BoardSnapshot&, const Args&);
using Setter = std::optional<Change> (*)(const Args&, std::string_view, std::string&);

struct Key {
    const char* pattern;
    Slot first;
    Slot second;
    Getter get;
    Setter set; // null: read-only
    const char* help;
};

std::string N(std::int64_t v) {
    return std::to_string(v);
}

const qv::sim::ChannelRow& Ch(const BoardSnapshot& s, int c) {
    return s.channels[static_cast<size_t>(c)];
}
const qv::sim::OutputRow& Out(const BoardSnapshot& s, int o) {
    return s.outputs[static_cast<size_t>(o)];
}
const qv::sim::DiskRow& Disk(const BoardSnapshot& s, int d) {
    return s.disks[static_cast<size_t>(d)];
}

std::optional<qv::sim::AttributeEntry> Attr(const BoardSnapshot& s, int disk, int id) {
    const auto& d = Disk(s, disk);
    return qv::sim::FindAttribute(d.smartData, d.smartThresholds, id);
}

// A change without a check of the board's present state.
Change Simple(std::string what, std::function<bool(qv::sim::Board&)> apply) {
    return Change{nullptr, std::move(apply), std::move(what)};
}

std::optional<std::int64_t> Value(std::string_view text, std::int64_t min, std::int64_t max,
                                  std::string& error) {
    auto v = ParseInRange(text, min, max);
    if (!v)
        error = "'" + std::string(text) + "' is not a number from " + N(min) + " to " + N(max);
    return v;
}

std::optional<Change> SetFlag(std::string_view text, std::string& error,
                              std::function<bool(qv::sim::Board&, bool)> f) {
    auto v = Value(text, 0, 1, error);
    if (!v)
        return std::nullopt;
    const bool on = *v != 0;
    return Simple("", [f, on](qv::sim::Board& b) { return f(b, on); });
}

std::optional<Change> SetByte(std::string_view text, std::string& error,
                              std::function<bool(qv::sim::Board&, int)> f) {
    auto v = Value(text, 0, 255, error);
    if (!v)
        return std::nullopt;
    const int n = static_cast<int>(*v);
    return Simple("", [f, n](qv::sim::Board& b) { return f(b, n); });
}

std::optional<Change> SetLimit(const Args& a, std::string_view text, std::string& error, bool upper) {
    auto v = Value(text, INT_MIN, INT_MAX, error);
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
            return "the upper limit of channel " + N(ch) + " would lie below its lower limit (" +
                   N(newUpper) + " < " + N(newLower) + ")";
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

const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = {
        {"channel.#.value", Slot::Reading, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Ch(s, a.a).value); },
         [](const Args& a, std::string_view t, std::string& e) -> std::optional<Change> {
             auto v = Value(t, INT_MIN, INT_MAX, e);
             if (!v)
                 return std::nullopt;
             return Simple("", [ch = a.a, n = static_cast<int>(*v)](qv::sim::Board& b) { return b.SetValue(ch, n); });
         },
         "reading of channel 0..8 (mV, °C); outside its limits it latches the channel's event"},
        {"channel.#.upper", Slot::Reading, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Ch(s, a.a).upper); },
         [](const Args& a, std::string_view t, std::string& e) { return SetLimit(a, t, e, true); },
         "the board's upper limit of channel 0..8"},
        {"channel.#.lower", Slot::Reading, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Ch(s, a.a).lower); },
         [](const Args& a, std::string_view t, std::string& e) { return SetLimit(a, t, e, false); },
         "the board's lower limit of voltage channel 0..6"},
        {"event.#", Slot::Event, Slot::None,
         [](const BoardSnapshot& s, const Args& a) {
             return N(Ch(s, a.a).latched || qv::sim::ChannelFailing(a.a, Ch(s, a.a)) ? 1 : 0);
         },
         [](const Args& a, std::string_view t, std::string& e) {
             return SetFlag(t, e, [ch = a.a](qv::sim::Board& b, bool on) { return on ? b.RaiseEvent(ch) : b.ClearEvent(ch); });
         },
         "latched event of channel 0..14: 1 raises it, 0 clears it (it stays while its condition holds)"},
        {"input.#", Slot::Input, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Ch(s, qv::sim::kInput1Channel + a.a - 1).value); },
         [](const Args& a, std::string_view t, std::string& e) {
             return SetFlag(t, e, [in = a.a](qv::sim::Board& b, bool on) { return b.SetInput(in, on); });
         },
         "universal input 1 or 2: 1 active"},
        {"input.#.mask", Slot::Input, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Ch(s, qv::sim::kInput1Channel + a.a - 1).mask); },
         nullptr, "the input's mask as the driver got it (1 masked)"},
        {"backlight.failed", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(Ch(s, qv::sim::kBacklightChannel).value); },
         [](const Args&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetBacklightFailed(on); });
         },
         "1: the backlight lamp has failed (latches event 12)"},
        {"backlight.control", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.board.blControl); }, nullptr,
         "the backlight switched on (1) or off by SetBLControl"},
        {"backlight.calls", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.board.blCalls); }, nullptr, "SetBLControl calls"},
        {"watchdog.running", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.running); }, nullptr, "1 while counting down"},
        {"watchdog.period", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.periodS); }, nullptr,
         "seconds of the last reload"},
        {"watchdog.left_ms", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) {
             return N(s.watchdog.running ? std::max<std::int64_t>(0, s.watchdog.deadlineMs - s.nowMs) : 0);
         },
         nullptr, "time left before it runs out (0 when stopped)"},
        {"watchdog.timeout", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.timeout); }, nullptr,
         "1: it ran out (until event 11 is cleared)"},
        {"watchdog.mask.lamp", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.maskLamp); }, nullptr,
         "0: expiry switches the lamp output on"},
        {"watchdog.mask.alarm", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.maskAlarm); }, nullptr,
         "0: expiry switches the alarm output on"},
        {"watchdog.mask.reset", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.maskReset); }, nullptr,
         "0: expiry resets the machine (counted only)"},
        {"watchdog.reloads", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.reloads); }, nullptr, "reloads counted"},
        {"watchdog.last_reload_age_ms", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) {
             return N(s.watchdog.reloads ? s.nowMs - s.watchdog.lastReloadMs : -1);
         },
         nullptr, "time since the last reload (-1: none)"},
        {"watchdog.longest_gap_ms", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.longestGapMs); }, nullptr,
         "longest time between two reloads of one countdown"},
        {"watchdog.expiries", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.expiries); }, nullptr, "times it ran out"},
        {"watchdog.resets", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.resets); }, nullptr,
         "hardware resets it asked for"},
        {"watchdog.last_reset_unix_ms", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.watchdog.resets ? s.watchdog.lastResetUnixMs : 0); },
         nullptr, "when the last reset happened (0: never)"},
        {"reset.mask", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.board.resetMask); }, nullptr,
         "remote reset mask as the driver got it (1 masked)"},
        {"output.#", Slot::Output, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Out(s, a.a).level); }, nullptr,
         "level of output alarm, lamp or dout"},
        {"output.#.call", Slot::Output, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return std::string(qv::sim::WriteKindName(Out(s, a.a).lastKind)); },
         nullptr, "what set it last: none, plain, inverted, watchdog"},
        {"output.#.value", Slot::Output, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Out(s, a.a).lastValue); }, nullptr,
         "argument of the last driver write"},
        {"output.#.writes", Slot::Output, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Out(s, a.a).writes); }, nullptr, "driver writes"},
        {"mirror.array", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.mirror.arrayStatus); },
         [](const Args&, std::string_view t, std::string& e) {
             return SetByte(t, e, [](qv::sim::Board& b, int n) { return b.SetArrayStatus(n); });
         },
         "array status: 0 Good, 1 No Device, 2 Un Config, 3 ReBuild, 4 Reduced, 5 Dead"},
        {"mirror.active", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.mirror.activeDisk); },
         [](const Args&, std::string_view t, std::string& e) {
             return SetByte(t, e, [](qv::sim::Board& b, int n) { return b.SetActiveDisk(n); });
         },
         "active disk: 0 master, 1 slave"},
        {"mirror.busy", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.mirror.busy); },
         [](const Args&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetDiskBusy(on); });
         },
         "1: the disks are busy"},
        {"mirror.standby", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.mirror.standbyRequests); }, nullptr,
         "standby requests (SetSmiDevStandby)"},
        {"mirror.ide_err", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.mirror.ideErr); }, nullptr,
         "mirror-disk error indication (SetIdeErr)"},
        {"mirror.ide_err_calls", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.mirror.ideErrCalls); }, nullptr, "SetIdeErr calls"},
        {"disk.#.kind", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Disk(s, a.a).kind); },
         [](const Args& a, std::string_view t, std::string& e) {
             return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) { return b.SetDiskKind(d, n); });
         },
         "0 disk, 1 CD-ROM, 254 other device, 255 none"},
        {"disk.#.state", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Disk(s, a.a).state); },
         [](const Args& a, std::string_view t, std::string& e) {
             return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) { return b.SetDiskState(d, n); });
         },
         "0 good, 1 absent, 2 broken"},
        {"disk.#.model", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return qv::sim::ModelOf(Disk(s, a.a).identify); },
         [](const Args& a, std::string_view t, std::string& e) -> std::optional<Change> {
             if (t.size() > QV_MODEL_LENGTH) {
                 e = "a model has at most 40 characters";
                 return std::nullopt;
             }
             for (char c : t)
                 if (c < 0x20 || c > 0x7E) {
                     e = "a model is printable ASCII text";
                     return std::nullopt;
                 }
             return Simple("", [d = a.a, m = std::string(t)](qv::sim::Board& b) { return b.SetModel(d, m); });
         },
         "model text of the identification (blank-padded to 40)"},
        {"disk.#.smart_version", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Disk(s, a.a).smartVersion); },
         [](const Args& a, std::string_view t, std::string& e) {
             return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) {
                 auto s = b.Snapshot();
                 return s && b.SetSmartVersion(d, n, Disk(*s, d).smartRevision);
             });
         },
         "SMART version (version and revision both 0: not supported)"},
        {"disk.#.smart_revision", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Disk(s, a.a).smartRevision); },
         [](const Args& a, std::string_view t, std::string& e) {
             return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) {
                 auto s = b.Snapshot();
                 return s && b.SetSmartVersion(d, Disk(*s, d).smartVersion, n);
             });
         },
         "SMART revision"},
        {"disk.#.smart_status", Slot::Disk, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(Disk(s, a.a).smartStatus); },
         [](const Args& a, std::string_view t, std::string& e) -> std::optional<Change> {
             auto v = Value(t, INT_MIN, INT_MAX, e);
             if (!v)
                 return std::nullopt;
             return Simple("", [d = a.a, n = static_cast<int>(*v)](qv::sim::Board& b) { return b.SetSmartStatus(d, n); });
         },
         "SMART status value"},
        {"disk.#.attr.#.current", Slot::Disk, Slot::Attr, nullptr, nullptr, "normalised value of attribute 1..255"},
        {"disk.#.attr.#.worst", Slot::Disk, Slot::Attr, nullptr, nullptr, "worst value"},
        {"disk.#.attr.#.raw", Slot::Disk, Slot::Attr, nullptr, nullptr, "raw value (48 bits)"},
        {"disk.#.attr.#.flags", Slot::Disk, Slot::Attr, nullptr, nullptr, "flags (16 bits)"},
        {"disk.#.attr.#.threshold", Slot::Disk, Slot::Attr, nullptr, nullptr,
         "the drive's threshold; setting a field of a missing attribute adds it"},
        {"devmem.#", Slot::Word, Slot::None,
         [](const BoardSnapshot& s, const Args& a) { return N(s.devWords[static_cast<size_t>(a.a)]); },
         [](const Args& a, std::string_view t, std::string& e) -> std::optional<Change> {
             auto v = Value(t, 0, 0xFFFF, e);
             if (!v)
                 return std::nullopt;
             return Simple("", [w = a.a, n = static_cast<std::uint16_t>(*v)](qv::sim::Board& b) { return b.SetDevWord(w, n); });
         },
         "device-memory word 0..255 (16 bits)"},
        {"tones.count", Slot::None, Slot::None, [](const BoardSnapshot& s, const Args&) { return N(s.toneCount); },
         nullptr, "tones sounded by the driver (StartInsideBuzzer)"},
        {"tones.last", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) {
             return s.tones.empty() ? std::string() : N(s.tones.back().frequency) + " " + N(s.tones.back().durationMs);
         },
         nullptr, "frequency and duration of the driver's last tone (empty: none)"},
        {"tones.log.count", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(static_cast<std::int64_t>(s.toneLogCount)); }, nullptr,
         "lines of tones.log (the platform's tone call)"},
        {"tones.log.last", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return s.toneLog.empty() ? std::string() : s.toneLog.back().text; },
         nullptr, "text of its last line"},
        {"power.count", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(static_cast<std::int64_t>(s.powerLogCount)); }, nullptr,
         "lines of power.log (power requests of the dry-run backend)"},
        {"power.last", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return s.powerLog.empty() ? std::string() : s.powerLog.back().text; },
         nullptr, "text of its last line"},
        {"driver.present", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.board.driverPresent); },
         [](const Args&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetDriverPresent(on); });
         },
         "0: GetDrvHandle fails (driver absent)"},
        {"driver.version", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.board.versionMajor) + "." + N(s.board.versionMinor); },
         [](const Args&, std::string_view t, std::string& e) -> std::optional<Change> {
             int major = 0, minor = 0;
             if (!ParseVersion(t, major, minor)) {
                 e = "a version is MAJOR.MINOR, for example 0.9";
                 return std::nullopt;
             }
             return Simple("", [=](qv::sim::Board& b) { return b.SetDriverVersion(major, minor); });
         },
         "version the driver reports (MAJOR.MINOR)"},
        {"mirror.present", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.board.mirrorPresent); },
         [](const Args&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetMirrorPresent(on); });
         },
         "0: GetSmiDrvHandle fails (mirror driver absent)"},
        {"smart.present", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) { return N(s.board.smartPresent); },
         [](const Args&, std::string_view t, std::string& e) {
             return SetFlag(t, e, [](qv::sim::Board& b, bool on) { return b.SetSmartPresent(on); });
         },
         "0: OpenSMART fails (SMART library absent)"},
        {"fail", Slot::None, Slot::None,
         [](const BoardSnapshot& s, const Args&) {
             std::string out;
             for (const auto& n : s.failingCalls)
                 out += (out.empty() ? "" : " ") + n;
             return out;
         },
         nullptr, "the calls made to fail, separated by blanks"},
        {"fail.#", Slot::CallName, Slot::None,
         [](const BoardSnapshot& s, const Args& a) {
             for (const auto& n : s.failingCalls)
                 if (n == a.name)
                     return std::string("1");
             return std::string("0");
         },
         [](const Args& a, std::string_view t, std::string& e) {
             return SetFlag(t, e, [call = *qv::sim::CallFromName(a.name)](qv::sim::Board& b, bool on) {
                 return b.SetCallFailing(call, on);
             });
         },
         "1: the named call fails (returns failure) until set to 0"},
    };
    return keys;
}

// Attribute keys share one getter and setter, by the field named last.
std::string GetAttr(const BoardSnapshot& s, const Args& a, qv::sim::AttributeField f) {
    auto e = Attr(s, a.a, a.b);
    if (!e)
        return "";
    switch (f) {
    case qv::sim::AttributeField::Flags:
        return N(e->flags);
    case qv::sim::AttributeField::Current:
        return N(e->current);
    case qv::sim::AttributeField::Worst:
        return N(e->worst);
    case qv::sim::AttributeField::Raw:
        return N(static_cast<std::int64_t>(e->raw));
    case qv::sim::AttributeField::Threshold:
        return N(e->threshold);
    }
    return "";
}

std::vector<std::string_view> Split(std::string_view key) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = key.find('.', start);
        parts.push_back(
            key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

bool Fill(Slot slot, std::string_view token, int& index, std::string& name) {
    switch (slot) {
    case Slot::Reading: {
        auto c = qv::sim::ChannelFromText(token);
        if (!c || *c >= qv::sim::kReadingCount)
            return false;
        index = *c;
        return true;
    }
    case Slot::Event: {
        auto c = qv::sim::ChannelFromText(token);
        if (!c)
            return false;
        index = *c;
        return true;
    }
    case Slot::Input:
        if (token != "1" && token != "2")
            return false;
        index = token[0] - '0';
        return true;
    case Slot::Output: {
        auto o = OutputFromName(token);
        if (!o)
            return false;
        index = *o;
        return true;
    }
    case Slot::Disk:
        if (token != "0" && token != "1")
            return false;
        index = token[0] - '0';
        return true;
    case Slot::Attr:
    case Slot::Word: {
        auto v = ParseInRange(token, slot == Slot::Attr ? 1 : 0, 255);
        if (!v)
            return false;
        index = static_cast<int>(*v);
        return true;
    }
    case Slot::CallName:
        if (!qv::sim::CallFromName(token))
            return false;
        name = std::string(token);
        return true;
    case Slot::None:
        return false;
    }
    return false;
}

const char* SlotHint(Slot slot) {
    switch (slot) {
    case Slot::Reading:
        return "a channel 0..8 or its short name (3v3 5v 12v -5v -12v vcorea vcoreb system cpu)";
    case Slot::Event:
        return "a channel 0..14 or its short name";
    case Slot::Input:
        return "input 1 or 2";
    case Slot::Output:
        return "alarm, lamp or dout";
    case Slot::Disk:
        return "disk 0 or 1";
    case Slot::Attr:
        return "an attribute id 1..255";
    case Slot::Word:
        return "a word 0..255";
    case Slot::CallName:
        return "a call name as the libraries spell it (see qvsim --help)";
    case Slot::None:
        break;
    }
    return "";
}

// Finds the key and its arguments; error tells what is wrong with the nearest pattern.
const Key* Match(std::string_view key, Args& args, std::string& error) {
    const auto parts = Split(key);
    std::string hint;
    for (const Key& k : Keys()) {
        const auto pattern = Split(k.pattern);
        if (pattern.size() != parts.size())
            continue;
        Args a;
        int hash = 0;
        bool literalsMatch = true, ok = true;
        std::string slotError;
        for (size_t i = 0; i < parts.size() && literalsMatch; ++i) {
            if (pattern[i] != "#") {
                literalsMatch = pattern[i] == parts[i];
                continue;
            }
            const Slot slot = hash++ == 0 ? k.first : k.second;
            if (!Fill(slot, parts[i], hash == 1 ? a.a : a.b, a.name)) {
                ok = false;
                if (slotError.empty())
                    slotError = "'" + std::string(parts[i]) + "' is not " + SlotHint(slot);
            }
        }
        if (!literalsMatch)
            continue;
        if (ok) {
            args = a;
            return &k;
        }
        if (hint.empty())
            hint = slotError;
    }
    error = "unknown key '" + std::string(key) + "'" + (hint.empty() ? "" : ": " + hint) +
            " (qvsim --help lists the keys)";
    return nullptr;
}

bool IsAttrKey(const Key& k) {
    return k.first == Slot::Disk && k.second == Slot::Attr;
}

qv::sim::AttributeField AttrField(std::string_view key) {
    return *qv::sim::AttributeFieldFromName(key.substr(key.rfind('.') + 1));
}

} // namespace

bool CheckGetKey(std::string_view key, std::string& error) {
    Args a;
    return Match(key, a, error) != nullptr;
}

std::string GetKey(const BoardSnapshot& board, std::string_view key) {
    Args a;
    std::string error;
    const Key* k = Match(key, a, error);
    if (!k)
        return "";
    if (IsAttrKey(*k))
        return GetAttr(board, a, AttrField(key));
    return k->get(board, a);
}

std::optional<Change> ParseSet(std::string_view key, std::string_view value, std::string& error) {
    Args a;
    const Key* k = Match(key, a, error);
    if (!k)
        return std::nullopt;
    std::optional<Change> c;
    if (IsAttrKey(*k)) {
        const auto field = AttrField(key);
        auto v = Value(value, 0, static_cast<std::int64_t>(qv::sim::AttributeFieldMax(field)), error);
        if (!v)
            return std::nullopt;
        c = Simple("", [a, field, n = static_cast<std::uint64_t>(*v)](qv::sim::Board& b) {
            return b.EditAttribute(a.a, a.b, field, n);
        });
    } else if (!k->set) {
        error = "'" + std::string(key) + "' is read-only";
        return std::nullopt;
    } else {
        c = k->set(a, value, error);
    }
    if (c)
        c->what = std::string(key) + " " + std::string(value);
    return c;
}

std::string KeyList() {
    std::string out;
    for (const Key& k : Keys()) {
        std::string name = k.pattern;
        const char* fill[] = {nullptr, nullptr};
        auto label = [](Slot s) -> const char* {
            switch (s) {
            case Slot::Reading:
                return "C";
            case Slot::Event:
                return "E";
            case Slot::Input:
                return "N";
            case Slot::Output:
                return "OUT";
            case Slot::Disk:
                return "D";
            case Slot::Attr:
                return "ID";
            case Slot::Word:
                return "W";
            case Slot::CallName:
                return "CALL";
            case Slot::None:
                break;
            }
            return "";
        };
        fill[0] = label(k.first);
        fill[1] = label(k.second);
        int n = 0;
        for (size_t pos; (pos = name.find('#')) != std::string::npos;)
            name.replace(pos, 1, fill[n++ == 0 ? 0 : 1]);
        const bool writable = k.set || IsAttrKey(k);
        std::string line = "  " + name;
        line.resize(std::max<size_t>(line.size() + 1, 32), ' ');
        out += line + (writable ? "rw  " : "r   ") + k.help + "\n";
    }
    return out;
}

} // namespace qvsim
