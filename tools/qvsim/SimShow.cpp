/*
 * Turns one snapshot of the board into the multi-line text that ShowBoard returns. ShowBoard runs
 * from top to bottom and appends a section at a time, with a helper for each larger block, and the
 * helpers only read the snapshot, so the report describes a single moment. Lines are built with
 * Fmt, and times go through When for wall-clock stamps or Seconds for spans. The sections share a
 * 15-character label column, so continuation lines begin with 15 spaces.
 */
#include "SimShow.h"

#include "devices/common/ChannelTable.h"
#include "devices/sim/ChannelFailure.h"
#include "devices/sim/SmartSector.h"

#include <cstdio>
#include <ctime>

namespace qvsim {
namespace {

using qv::sim::BoardSnapshot;

// Formats through a fixed buffer, so a piece longer than 511 characters is cut there; long lists
// are therefore appended in parts. The arguments go to a C variadic function: a std::string must
// be passed as c_str(), and a 64-bit count is cast to long long to match %lld.
std::string Fmt(const char* format, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

// Local time with milliseconds, or "-" for zero and below, which stands for a time that was never
// set. For 1500 the seconds part is 1 and the remainder 500, so the text ends in ":01.500".
std::string When(std::int64_t unixMs) {
    if (unixMs <= 0)
        return "-";
    const std::time_t t = static_cast<std::time_t>(unixMs / 1000);
    // localtime_r fills this local tm instead of the static one that localtime shares between
    // callers.
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return Fmt("%s.%03d", buf, static_cast<int>(unixMs % 1000));
}

// Takes a span, not a point in time: 90000 gives "90.0 s".
std::string Seconds(std::int64_t ms) {
    return Fmt("%.1f s", static_cast<double>(ms) / 1000.0);
}

// The status is the index into words, so the order of the list matters; the range test keeps an
// unlisted number from reading outside it.
const char* ArrayWord(int s) {
    static const char* words[] = {"Good", "No Device", "Un Config", "ReBuild", "Reduced", "Dead"};
    return s >= 0 && s <= 5 ? words[s] : "unknown";
}

// A switch rather than a table, because the known kinds are far apart (0, 1, 254, 255).
const char* KindWord(int k) {
    switch (k) {
    case 0:
        return "disk";
    case 1:
        return "CD-ROM";
    case 254:
        return "other device";
    case 255:
        return "none";
    default:
        return "unknown";
    }
}

const char* StateWord(int s) {
    static const char* words[] = {"good", "absent", "broken"};
    return s >= 0 && s <= 2 ? words[s] : "unknown";
}

// One row per channel. The kind of the channel decides which fields are shown, and each kind must
// fill the same 32 columns so that the event column lines up.
std::string Channels(const BoardSnapshot& s) {
    std::string out = " #  channel              value      upper      lower  event\n";
    for (int c = 0; c < qv::kChannelCount; ++c) {
        const auto& r = s.channels[static_cast<size_t>(c)];
        // A channel whose reading fails at this moment counts as an event too, even when the
        // snapshot has no latch for it yet.
        const bool event = r.latched || qv::sim::ChannelFailing(c, r);
        std::string detail;
        switch (qv::ChannelAt(c).kind) {
        case qv::ChannelKind::Voltage:
            // Three fields of 10 characters and two spaces make the 32 columns that the other
            // kinds are padded to.
            detail = Fmt("%7d mV %7d mV %7d mV", r.value, r.upper, r.lower);
            break;
        case qv::ChannelKind::Temperature:
            detail = Fmt("%7d C  %7d C", r.value, r.upper);
            // The row has no lower limit; 20 characters for ordinary readings are filled up to 32.
            detail.resize(32, ' ');
            break;
        case qv::ChannelKind::Input:
            detail = Fmt("%-10s mask %d %s", r.value ? "active" : "inactive", r.mask,
                         r.mask ? "(masked)" : "        ");
            detail.resize(32, ' ');
            break;
        case qv::ChannelKind::Backlight:
            detail = Fmt("%-32s", r.value ? "failed" : "ok");
            break;
        case qv::ChannelKind::Watchdog:
            detail = Fmt("%-32s", "latched on expiry");
            break;
        case qv::ChannelKind::Mirror:
        case qv::ChannelKind::Smart:
            detail = Fmt("%-32s", "raised by hand only");
            break;
        }
        out += Fmt("%2d  %-17s %s  %s\n", c, qv::ChannelName(c), detail.c_str(), event ? "LATCHED" : "-");
    }
    return out;
}

// Spans are differences against s.nowMs, the snapshot's own time, so they do not grow while the
// text is built. The last reset is kept as Unix time and so goes through When instead.
std::string Watchdog(const BoardSnapshot& s) {
    const auto& w = s.watchdog;
    std::string out = "Watchdog       ";
    if (w.running)
        out += Fmt("running, period %d s, %s left", w.periodS, Seconds(w.deadlineMs - s.nowMs).c_str());
    else
        out += Fmt("stopped (period %d s)", w.periodS);
    out += Fmt("; timeout %s\n", w.timeout ? "YES" : "no");
    out += Fmt("               masks (1 = masked): lamp %d, alarm %d, reset %d\n", w.maskLamp, w.maskAlarm,
               w.maskReset);
    out += Fmt("               reloads %lld", static_cast<long long>(w.reloads));
    // The times of the last reload, expiry and reset are printed only when their counter is above
    // zero, since before that there is no such moment to measure from.
    if (w.reloads)
        out += Fmt(", last %s ago, longest gap %s", Seconds(s.nowMs - w.lastReloadMs).c_str(),
                   Seconds(w.longestGapMs).c_str());
    out += Fmt("; expiries %lld", static_cast<long long>(w.expiries));
    if (w.expiries)
        out += Fmt(" (last %s ago)", Seconds(s.nowMs - w.lastExpiryMs).c_str());
    out += Fmt("; hardware resets %lld", static_cast<long long>(w.resets));
    if (w.resets)
        out += " (last " + When(w.lastResetUnixMs) + ")";
    return out + "\n";
}

// The level comes first, then how it came about. The value last written is shown apart from the
// level, and a switch made by the watchdog is named as such rather than as a write.
std::string Output(const char* name, const qv::sim::OutputRow& o) {
    std::string out = Fmt("%s %d", name, o.level);
    if (o.lastKind == qv::sim::WriteKind::None)
        return out + " (never written)";
    if (o.lastKind == qv::sim::WriteKind::Watchdog)
        return out + " (switched by the watchdog at " + When(o.lastWriteUnixMs) + ")";
    return out + Fmt(" (last %s write of %d at %s, %lld writes)", qv::sim::WriteKindName(o.lastKind),
                     o.lastValue, When(o.lastWriteUnixMs).c_str(), static_cast<long long>(o.writes));
}

// The kind and state are printed as number and word, so a value without a word can still be read.
// SMART counts as not supported only when version and revision are both 0.
std::string Disk(const BoardSnapshot& s, int d) {
    const auto& r = s.disks[static_cast<size_t>(d)];
    std::string out = Fmt("Disk %d         kind %d %s, state %d %s, model \"%s\", SMART %d.%d%s, status %d\n",
                          d, r.kind, KindWord(r.kind), r.state, StateWord(r.state),
                          qv::sim::ModelOf(r.identify).c_str(), r.smartVersion, r.smartRevision,
                          r.smartVersion || r.smartRevision ? "" : " (not supported)", r.smartStatus);
    // Attributes are worked out from the two raw sectors together, as each row needs its threshold
    // beside its values.
    const auto attrs = qv::sim::AttributesOf(r.smartData, r.smartThresholds);
    if (attrs.empty())
        return out + "               no attributes\n";
    out += "                id   flags  current  worst              raw  threshold\n";
    for (const auto& a : attrs)
        out += Fmt("               %3d  0x%04x      %3d    %3d  %15llu        %3d\n", a.id, a.flags,
                   a.current, a.worst, static_cast<unsigned long long>(a.raw), a.threshold);
    return out;
}

// Lists only the words that are not zero, each as index=value.
std::string DevWords(const BoardSnapshot& s) {
    std::string out = "Device memory  ";
    int shown = 0;
    for (int w = 0; w < qv::sim::kDevWordCount; ++w) {
        const int v = s.devWords[static_cast<size_t>(w)];
        if (!v)
            continue;
        out += Fmt("%s%d=0x%04x", shown ? " " : "", w, v);
        // shown counts printed words, not indexes: it breaks the row after every eighth one and
        // tells the next word whether it needs a separator.
        if (++shown % 8 == 0)
            out += "\n               ";
    }
    // The 256 is written out in the text, so it has to follow kDevWordCount if that changes.
    return out + (shown ? "\n" : "all 256 words 0\n");
}

// count is the length of the whole log, while lines may hold just its end. With a count of 40 and
// 10 lines the heading reads "40 lines, the last:"; with equal numbers it ends in a plain colon.
std::string Logs(const char* title, const std::vector<qv::sim::LogLine>& lines, size_t count) {
    std::string out = Fmt("%-15s", title);
    if (count == 0)
        return out + "none\n";
    out += Fmt("%zu line%s%s\n", count, count == 1 ? "" : "s", count > lines.size() ? ", the last:" : ":");
    for (const auto& l : lines)
        out += "               " + When(l.unixMs) + "  " + l.text + "\n";
    return out;
}

} // namespace

// path is used for the heading only; everything else comes from the snapshot.
std::string ShowBoard(const BoardSnapshot& s, const std::string& path) {
    std::string out = "Simulated board " + path + "\n";
    out += Fmt("Driver         %s, version %d.%d; mirror driver %s; SMART library %s\n",
               s.board.driverPresent ? "present" : "ABSENT", s.board.versionMajor, s.board.versionMinor,
               s.board.mirrorPresent ? "present" : "ABSENT", s.board.smartPresent ? "present" : "ABSENT");
    std::string failing;
    for (const auto& n : s.failingCalls)
        failing += (failing.empty() ? "" : ", ") + n;
    out += "Failing calls  " + (failing.empty() ? std::string("none") : failing) + "\n\n";
    out += Channels(s) + "\n";
    out += Watchdog(s);
    out += Fmt("Remote reset   mask %d\n", s.board.resetMask);
    // The outputs are picked by fixed index: 3 is the alarm, 2 the lamp and 1 dout.
    out += "Outputs        " + Output("alarm", s.outputs[3]) + "\n";
    out += "               " + Output("lamp", s.outputs[2]) + "\n";
    out += "               " + Output("dout", s.outputs[1]) + "\n";
    out += Fmt("Backlight      %s, control %s (%lld SetBLControl calls)\n",
               s.channels[qv::kBacklightChannel].value ? "FAILED" : "ok", s.board.blControl ? "on" : "off",
               static_cast<long long>(s.board.blCalls));
    out += Fmt("Mirror set     array %d %s, active disk %d, disks %s, standby requests %lld, IDE error "
               "indication %s\n",
               s.mirror.arrayStatus, ArrayWord(s.mirror.arrayStatus), s.mirror.activeDisk,
               s.mirror.busy ? "busy" : "idle", static_cast<long long>(s.mirror.standbyRequests),
               s.mirror.ideErr ? "ON" : "off");
    out += Disk(s, 0) + Disk(s, 1);
    out += DevWords(s);
    out += Fmt("Driver tones   %lld", static_cast<long long>(s.toneCount));
    // back() needs a non-empty list, so the last tone is added only when there is one.
    if (!s.tones.empty())
        out += Fmt(", last %d Hz %d ms at %s", s.tones.back().frequency, s.tones.back().durationMs,
                   When(s.tones.back().unixMs).c_str());
    out += "\n";
    out += Logs("tones.log", s.toneLog, s.toneLogCount);
    out += Logs("power.log", s.powerLog, s.powerLogCount);
    return out;
}

} // namespace qvsim
