/*
 * Builds the table that ties a key pattern to a getter, which formats a value from a board
 * snapshot, and a setter, which checks a text and returns a Change to be run on a board later.
 * Rows that show one numeric column take their pattern from the board's own column description;
 * computed and textual values are written out by hand. The table is built on the first call of
 * KeyTable, compared with the keys the board describes, and then shared unchanged by its callers.
 * Getters and setters rely on KeyArgs having been filled according to the row's slots.
 */
#include "SimKeyTable.h"

#include "SimRows.h"
#include "devices/common/ChannelTable.h"
#include "devices/sim/BoardTables.h"
#include "devices/sim/ChannelFailure.h"

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>

namespace qvsim {

// Looks in both the data and the threshold sector, because an entry joins the attribute's values
// with its threshold. The result is empty when the disk has no such attribute.
std::optional<qv::sim::AttributeEntry> FindAttr(const BoardSnapshot& s, int disk, int id) {
    const auto& d = Disk(s, disk);
    return qv::sim::FindAttribute(d.smartData, d.smartThresholds, id);
}

namespace {

using qv::sim::BoardRow;
using qv::sim::ChannelRow;
using qv::sim::DiskRow;
using qv::sim::MirrorRow;
using qv::sim::OutputRow;
using qv::sim::WatchdogRow;

// The key of one board column, named as the board describes the column, read as a number.
template <class Row, class M> Key ColumnKey(M Row::*member, Setter set, const char* help) {
    // The getter below passes the column through Num, so a key that shows text, such as
    // tones.last, needs a row of its own with a hand-written getter.
    static_assert(std::is_integral_v<M>, "a column key shows a number");
    const auto* column = qv::sim::TableOf<Row>().Find(member);
    // A column that the board does not describe, or describes without a key, is a mistake in the
    // table itself and not in the user's input, hence the exception instead of an error text.
    if (!column || !column->key)
        throw std::logic_error(std::string("no key for a column of table ") + qv::sim::TableOf<Row>().Name());
    // The row has at most one '#', whose kind follows from the row type. The getter keeps the
    // member pointer and takes the row number from a.a, so one template serves channels, outputs,
    // disks and the single-row tables alike.
    return Key{column->key,
               SlotOf<Row>(),
               Slot::None,
               [member](const BoardSnapshot& s, const KeyArgs& a) { return Num(RowIn<Row>(s, a.a).*member); },
               set,
               help};
}

// Every column the board gives a key must be in the table, once.
void CheckColumnKeys(const std::vector<Key>& keys) {
    // A multiset keeps repeated patterns, so the count below tells a missing key (0) from a
    // doubled one (2); both are refused.
    std::multiset<std::string> patterns;
    for (const Key& k : keys)
        patterns.insert(k.pattern);
    // Only the board's keys are walked. Patterns that exist only here, such as watchdog.left_ms,
    // are not compared with anything, so a doubled one of those would pass.
    for (const std::string& described : qv::sim::DescribedKeys())
        if (patterns.count(described) != 1)
            throw std::logic_error("the board's key " + described + " is not in the key table once");
}

} // namespace

const std::vector<Key>& KeyTable() {
    // Initialised once, on the first call. If the check throws, the static stays uninitialised and
    // the next call builds the table again. Since the vector is constant afterwards, pointers to
    // its keys stay valid while the program runs.
    static const std::vector<Key> keys = [] {
        std::vector<Key> k = {
            ColumnKey(
                &ChannelRow::value,
                [](const KeyArgs& a, std::string_view t, std::string& e) -> std::optional<Change> {
                    // The limits are those of int, so the cast below cannot lose anything; a
                    // number outside them ends here with the reason in e.
                    auto v = CheckedValue(t, INT_MIN, INT_MAX, e);
                    if (!v)
                        return std::nullopt;
                    // The lambda copies the channel and the number, because it runs after a and t
                    // may be gone. The description stays empty here; ParseSet fills it in from the
                    // key and value.
                    return SimpleChange("", [ch = a.a, n = static_cast<int>(*v)](qv::sim::Board& b) {
                        return b.SetValue(ch, n);
                    });
                },
                "reading of channel 0..8 (mV, °C); outside its limits it latches the channel's event"),
            ColumnKey(
                &ChannelRow::upper,
                [](const KeyArgs& a, std::string_view t, std::string& e) { return SetLimit(a, t, e, true); },
                "the board's upper limit of channel 0..8"),
            ColumnKey(
                &ChannelRow::lower,
                [](const KeyArgs& a, std::string_view t, std::string& e) { return SetLimit(a, t, e, false); },
                "the board's lower limit of voltage channel 0..6"),
            {"event.#", Slot::Event, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs& a) {
                 // Shows 1 for a latched event and also for a channel that is failing right now,
                 // so a key just set to 0 still reads 1 while the condition lasts.
                 return Num(Ch(s, a.a).latched || qv::sim::ChannelFailing(a.a, Ch(s, a.a)) ? 1 : 0);
             },
             [](const KeyArgs& a, std::string_view t, std::string& e) {
                 // One flag drives two different board calls: 1 raises the event and 0 clears it.
                 return SetFlag(t, e, [ch = a.a](qv::sim::Board& b, bool on) {
                     return on ? b.RaiseEvent(ch) : b.ClearEvent(ch);
                 });
             },
             "latched event of channel 0..14: 1 raises it, 0 clears it (it stays while its condition holds)"},
            {"input.#", Slot::Input, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs& a) {
                 // Inputs count from 1 but channels are consecutive, hence the -1: input 1 is
                 // kInput1Channel itself and input 2 the channel after it.
                 return Num(Ch(s, qv::sim::kInput1Channel + a.a - 1).value);
             },
             RowFlagSetter<&qv::sim::Board::SetInput>, "universal input 1 or 2: 1 active"},
            {"input.#.mask", Slot::Input, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs& a) {
                 // The same shift from input number to channel as in the key above. The null
                 // setter that follows makes the row read-only.
                 return Num(Ch(s, qv::sim::kInput1Channel + a.a - 1).mask);
             },
             nullptr, "the input's mask as the driver got it (1 masked)"},
            {"backlight.failed", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) { return Num(Ch(s, qv::kBacklightChannel).value); },
             FlagSetter<&qv::sim::Board::SetBacklightFailed>,
             "1: the backlight lamp has failed (latches event 12)"},
            ColumnKey(&BoardRow::blControl, nullptr, "the backlight switched on (1) or off by SetBLControl"),
            ColumnKey(&BoardRow::blCalls, nullptr, "SetBLControl calls"),
            ColumnKey(&WatchdogRow::running, nullptr, "1 while counting down"),
            ColumnKey(&WatchdogRow::periodS, nullptr, "seconds of the last reload"),
            {"watchdog.left_ms", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 // The deadline may already lie behind the snapshot's clock: with a deadline of
                 // 5000 and a time of 5300 the difference is -300, which is shown as 0. The
                 // template argument is spelled out so that both operands of max have one type.
                 return Num(s.watchdog.running ? std::max<std::int64_t>(0, s.watchdog.deadlineMs - s.nowMs)
                                               : 0);
             },
             nullptr, "time left before it runs out (0 when stopped)"},
            ColumnKey(&WatchdogRow::timeout, nullptr, "1: it ran out (until event 11 is cleared)"),
            ColumnKey(&WatchdogRow::maskLamp, nullptr, "0: expiry switches the lamp output on"),
            ColumnKey(&WatchdogRow::maskAlarm, nullptr, "0: expiry switches the alarm output on"),
            ColumnKey(&WatchdogRow::maskReset, nullptr, "0: expiry resets the machine (counted only)"),
            ColumnKey(&WatchdogRow::reloads, nullptr, "reloads counted"),
            {"watchdog.last_reload_age_ms", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 // The reload count decides, not the time stamp. A reload in the very millisecond
                 // of the snapshot gives 0, so "none" needs a value of its own, -1.
                 return Num(s.watchdog.reloads ? s.nowMs - s.watchdog.lastReloadMs : -1);
             },
             nullptr, "time since the last reload (-1: none)"},
            ColumnKey(&WatchdogRow::longestGapMs, nullptr,
                      "longest time between two reloads of one countdown"),
            ColumnKey(&WatchdogRow::expiries, nullptr, "times it ran out"),
            ColumnKey(&WatchdogRow::resets, nullptr, "hardware resets it asked for"),
            {"watchdog.last_reset_unix_ms", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 // The stored time is shown only once a reset has been counted; before that the
                 // key reads 0 whatever the field holds.
                 return Num(s.watchdog.resets ? s.watchdog.lastResetUnixMs : 0);
             },
             nullptr, "when the last reset happened (0: never)"},
            ColumnKey(&BoardRow::resetMask, nullptr, "remote reset mask as the driver got it (1 masked)"),
            ColumnKey(&OutputRow::level, nullptr, "level of output alarm, lamp or dout"),
            {"output.#.call", Slot::Output, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs& a) {
                 return std::string(qv::sim::WriteKindName(Out(s, a.a).lastKind));
             },
             nullptr, "what set it last: none, plain, inverted, watchdog"},
            ColumnKey(&OutputRow::lastValue, nullptr, "argument of the last driver write"),
            ColumnKey(&OutputRow::writes, nullptr, "driver writes"),
            ColumnKey(&MirrorRow::arrayStatus, ByteSetter<&qv::sim::Board::SetArrayStatus>,
                      "array status: 0 Good, 1 No Device, 2 Un Config, 3 ReBuild, 4 Reduced, 5 Dead"),
            ColumnKey(&MirrorRow::activeDisk, ByteSetter<&qv::sim::Board::SetActiveDisk>,
                      "active disk: 0 master, 1 slave"),
            ColumnKey(&MirrorRow::busy, FlagSetter<&qv::sim::Board::SetDiskBusy>, "1: the disks are busy"),
            ColumnKey(&MirrorRow::standbyRequests, nullptr, "standby requests (SetSmiDevStandby)"),
            ColumnKey(&MirrorRow::ideErr, nullptr, "mirror-disk error indication (SetIdeErr)"),
            ColumnKey(&MirrorRow::ideErrCalls, nullptr, "SetIdeErr calls"),
            ColumnKey(&DiskRow::kind, RowByteSetter<&qv::sim::Board::SetDiskKind>,
                      "0 disk, 1 CD-ROM, 254 other device, 255 none"),
            ColumnKey(&DiskRow::state, RowByteSetter<&qv::sim::Board::SetDiskState>,
                      "0 good, 1 absent, 2 broken"),
            {"disk.#.model", Slot::Disk, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs& a) { return qv::sim::ModelOf(Disk(s, a.a).identify); },
             SetModel, "model text of the identification (blank-padded to 40)"},
            ColumnKey(
                &DiskRow::smartVersion,
                [](const KeyArgs& a, std::string_view t, std::string& e) {
                    // SetSmartVersion writes version and revision together, so changing one of
                    // them means passing the other back as it is.
                    return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) {
                        // The snapshot is taken when the change runs, not when the text is parsed,
                        // so a revision set by an earlier change is kept. Without a snapshot the
                        // change reports failure and writes nothing.
                        auto s = b.Snapshot();
                        return s && b.SetSmartVersion(d, n, Disk(*s, d).smartRevision);
                    });
                },
                "SMART version (version and revision both 0: not supported)"),
            ColumnKey(
                &DiskRow::smartRevision,
                [](const KeyArgs& a, std::string_view t, std::string& e) {
                    // The counterpart of the version key: here the version is read back and the
                    // revision is new. Setting version 1 and then revision 5 thus leaves 1 and 5,
                    // in either order.
                    return SetByte(t, e, [d = a.a](qv::sim::Board& b, int n) {
                        auto s = b.Snapshot();
                        return s && b.SetSmartVersion(d, Disk(*s, d).smartVersion, n);
                    });
                },
                "SMART revision"),
            ColumnKey(
                &DiskRow::smartStatus,
                [](const KeyArgs& a, std::string_view t, std::string& e) -> std::optional<Change> {
                    // The status may be any int, negative ones included, unlike the byte-sized
                    // version and revision above.
                    auto v = CheckedValue(t, INT_MIN, INT_MAX, e);
                    if (!v)
                        return std::nullopt;
                    return SimpleChange("", [d = a.a, n = static_cast<int>(*v)](qv::sim::Board& b) {
                        return b.SetSmartStatus(d, n);
                    });
                },
                "SMART status value"),
            {"disk.#.attr.#.current", Slot::Disk, Slot::Attr, nullptr, nullptr,
             "normalised value of attribute 1..255"},
            {"disk.#.attr.#.worst", Slot::Disk, Slot::Attr, nullptr, nullptr, "worst value"},
            {"disk.#.attr.#.raw", Slot::Disk, Slot::Attr, nullptr, nullptr, "raw value (48 bits)"},
            {"disk.#.attr.#.flags", Slot::Disk, Slot::Attr, nullptr, nullptr, "flags (16 bits)"},
            {"disk.#.attr.#.threshold", Slot::Disk, Slot::Attr, nullptr, nullptr,
             "the drive's threshold; setting a field of a missing attribute adds it"},
            {"devmem.#", Slot::Word, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs& a) {
                 // The index is used unchecked; Slot::Word admits only 0..255 when the key is
                 // matched. A wider slot range would need a larger devWords too.
                 return Num(s.devWords[static_cast<size_t>(a.a)]);
             },
             [](const KeyArgs& a, std::string_view t, std::string& e) -> std::optional<Change> {
                 // The upper limit 0xFFFF is what makes the cast to 16 bits lossless: 65535 is the
                 // largest word accepted.
                 auto v = CheckedValue(t, 0, 0xFFFF, e);
                 if (!v)
                     return std::nullopt;
                 return SimpleChange("", [w = a.a, n = static_cast<std::uint16_t>(*v)](qv::sim::Board& b) {
                     return b.SetDevWord(w, n);
                 });
             },
             "device-memory word 0..255 (16 bits)"},
            ColumnKey(&BoardRow::toneCount, nullptr, "tones sounded by the driver (StartInsideBuzzer)"),
            {"tones.last", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 // back() on an empty list is undefined, so the empty case comes first. Otherwise
                 // the two numbers are joined by a blank: 880 Hz for 200 ms reads "880 200".
                 return s.tones.empty()
                            ? std::string()
                            : Num(s.tones.back().frequency) + " " + Num(s.tones.back().durationMs);
             },
             nullptr, "frequency and duration of the driver's last tone (empty: none)"},
            {"tones.log.count", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 // Comes from the snapshot's own counter and not from the size of toneLog, the
                 // list that the next key reads.
                 return Num(static_cast<std::int64_t>(s.toneLogCount));
             },
             nullptr, "lines of tones.log (the platform's tone call)"},
            {"tones.log.last", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 // An empty log gives an empty text; the test must stay ahead of back().
                 return s.toneLog.empty() ? std::string() : s.toneLog.back().text;
             },
             nullptr, "text of its last line"},
            {"power.count", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 // As with tones.log, the counter is a separate field from the list of lines.
                 return Num(static_cast<std::int64_t>(s.powerLogCount));
             },
             nullptr, "lines of power.log (power requests of the dry-run backend)"},
            {"power.last", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 return s.powerLog.empty() ? std::string() : s.powerLog.back().text;
             },
             nullptr, "text of its last line"},
            ColumnKey(&BoardRow::driverPresent, FlagSetter<&qv::sim::Board::SetDriverPresent>,
                      "0: GetDrvHandle fails (driver absent)"),
            {"driver.version", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 // Two numbers in one key, so it cannot be a column key: major 2 and minor 5 read
                 // "2.5".
                 return Num(s.board.versionMajor) + "." + Num(s.board.versionMinor);
             },
             SetDriverVersion, "version the driver reports (MAJOR.MINOR)"},
            ColumnKey(&BoardRow::mirrorPresent, FlagSetter<&qv::sim::Board::SetMirrorPresent>,
                      "0: GetSmiDrvHandle fails (mirror driver absent)"),
            ColumnKey(&BoardRow::smartPresent, FlagSetter<&qv::sim::Board::SetSmartPresent>,
                      "0: OpenSMART fails (SMART library absent)"),
            {"fail", Slot::None, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs&) {
                 std::string out;
                 // The blank goes in front of each name but the first, so two calls give "A B"
                 // with no blank at the end, and no failing call gives an empty text.
                 for (const auto& n : s.failingCalls)
                     out += (out.empty() ? "" : " ") + n;
                 return out;
             },
             nullptr, "the calls made to fail, separated by blanks"},
            {"fail.#", Slot::CallName, Slot::None,
             [](const BoardSnapshot& s, const KeyArgs& a) {
                 // This slot is a name and not a number, so the getter compares a.name and leaves
                 // the indexes alone.
                 for (const auto& n : s.failingCalls)
                     if (n == a.name)
                         return std::string("1");
                 return std::string("0");
             },
             [](const KeyArgs& a, std::string_view t, std::string& e) {
                 // The dereference relies on the slot check in Fill, which accepts a name only if
                 // CallFromName knows it. The call is resolved once, here, and the lambda keeps
                 // the result instead of the text.
                 return SetFlag(t, e, [call = *qv::sim::CallFromName(a.name)](qv::sim::Board& b, bool on) {
                     return b.SetCallFailing(call, on);
                 });
             },
             "1: the named call fails (returns failure) until set to 0"},
        };
        // Checked before the static is set, so no caller gets a table that disagrees with the
        // board's description.
        CheckColumnKeys(k);
        return k;
    }();
    return keys;
}

} // namespace qvsim
