/*
 * Formats a snapshot in groups of families, each a function that writes through an Exposition and
 * is paired with a comparison of the snapshot fields it uses. The formatter skips a group whose
 * fields equal the last snapshot's, formats the others into a scratch buffer, and joins the group
 * texts again when one of them really differs. Its state carries over from call to call, so one
 * formatter must not be used by two threads at once. A reading that was not made leaves its family
 * with the HELP and TYPE lines but no sample.
 */
#include "monitor/MetricsText.h"

#include "monitor/MirrorWords.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <string_view>

namespace qv::monitor {
namespace {

// Appends families: a HELP and TYPE line, then its samples. Written once a second into one
// buffer, without a temporary string per sample.
class Exposition {
public:
    // Appends to text, which keeps its buffer from one use to the next.
    explicit Exposition(std::string& text) : m_text(text) {}
    // Must come before the family's samples, which take their name from m_name. Only the pointer
    // is kept, so name has to outlive them; the callers pass literals.
    void Family(const char* name, const char* help) {
        m_name = name;
        m_text.append("# HELP ").append(name).append(" ").append(help);
        m_text.append("\n# TYPE ").append(name).append(" gauge\n");
    }
    // labels is the finished list without braces, its values already escaped. An empty one writes
    // no braces at all, as in "qv3820_error_period 1".
    void Sample(const std::string& labels, std::string_view value) {
        m_text.append(m_name);
        if (!labels.empty())
            m_text.append("{").append(labels).append("}");
        m_text.append(" ").append(value).append("\n");
    }
    void Sample(const std::string& labels, int value) {
        // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
        char text[16];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        Sample(labels, std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    void Sample(const std::string& labels, const Reading& r) {
        if (r.read)
            Sample(labels, r.value);
    }
    void Milli(const std::string& labels, const Reading& r) {
        if (r.read)
            Milli(labels, r.value);
    }
    // Thousandths (mV, ms) as units (V, s): -500 as -0.500.
    void Milli(const std::string& labels, long long v) {
        // Negated as unsigned, because the lowest long long has no positive counterpart and
        // negating it as signed would overflow.
        const unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
        char text[32];
        char* end = text;
        // The sign is written apart from the digits: for -500 the whole part is 0, which would
        // lose it.
        if (v < 0)
            *end++ = '-';
        end = std::to_chars(end, text + sizeof text, magnitude / 1000).ptr;
        // Three digits with leading zeros: 12045 gives 12 and a part of 45, whose digits 0, 4 and
        // 5 make 12.045. Without the padding it would read 12.45.
        const unsigned part = static_cast<unsigned>(magnitude % 1000);
        *end++ = '.';
        *end++ = static_cast<char>('0' + part / 100);
        *end++ = static_cast<char>('0' + part / 10 % 10);
        *end++ = static_cast<char>('0' + part % 10);
        Sample(labels, std::string_view(text, static_cast<std::size_t>(end - text)));
    }

private:
    std::string& m_text;
    const char* m_name = "";
};

std::string Label(const char* name, const std::string& value) {
    return std::string(name) + "=\"" + EscapeLabelValue(value) + "\"";
}

// channel="+12V" for every channel, made once.
const std::string& ChannelLabel(int channel) {
    // A function's static is initialised once even when threads meet here, and the reference
    // returned stays valid until the program ends. channel is not checked: it must be from 0 to
    // kChannelCount - 1.
    static const std::array<std::string, kChannelCount> labels = [] {
        std::array<std::string, kChannelCount> all;
        for (int c = 0; c < kChannelCount; ++c)
            all[c] = Label("channel", ChannelName(c));
        return all;
    }();
    return labels[channel];
}

template <class Each> void ForKind(ChannelKind kind, Each each) {
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (ChannelIs(channel, kind))
            each(channel);
}

// Indexed like diskKind and diskState: 0 is the master, 1 the slave.
const char* const kDiskRoles[2] = {"master", "slave"};

void Channels(Exposition& e, const MetricsSnapshot& s) {
    e.Family("qv3820_channel_monitored", "1 when the channel's monitoring flag is on.");
    for (int c = 0; c < kChannelCount; ++c)
        e.Sample(ChannelLabel(c), s.channel[c].monitored);
    e.Family("qv3820_channel_event",
             "1 when the board reported the channel's latched event at the last poll.");
    // event is a Reading, so a channel whose event was not read has no sample here, while the
    // monitored and error families give one for every channel.
    for (int c = 0; c < kChannelCount; ++c)
        e.Sample(ChannelLabel(c), s.channel[c].event);
    e.Family("qv3820_channel_error",
             "1 when the channel failed since the monitor's start or the operator's last Reset.");
    for (int c = 0; c < kChannelCount; ++c)
        e.Sample(ChannelLabel(c), s.channel[c].inError);
    e.Family("qv3820_error_period",
             "1 from the first failure until the operator's Reset (the error tray icon).");
    e.Sample("", s.errorPeriod);

    e.Family("qv3820_voltage_volts", "Supply voltage read at the last poll.");
    // Voltages are held in mV and written in volts through Milli; temperatures and inputs below go
    // out as the integers they are.
    ForKind(ChannelKind::Voltage, [&](int c) { e.Milli(ChannelLabel(c), s.channel[c].value); });
    e.Family("qv3820_voltage_upper_limit_volts", "The board's upper limit of the supply voltage.");
    ForKind(ChannelKind::Voltage, [&](int c) { e.Milli(ChannelLabel(c), s.channel[c].upper); });
    e.Family("qv3820_voltage_lower_limit_volts", "The board's lower limit of the supply voltage.");
    ForKind(ChannelKind::Voltage, [&](int c) { e.Milli(ChannelLabel(c), s.channel[c].lower); });
    e.Family("qv3820_temperature_celsius", "Temperature read at the last poll.");
    ForKind(ChannelKind::Temperature, [&](int c) { e.Sample(ChannelLabel(c), s.channel[c].value); });
    e.Family("qv3820_temperature_upper_limit_celsius", "The board's upper limit of the temperature.");
    ForKind(ChannelKind::Temperature, [&](int c) { e.Sample(ChannelLabel(c), s.channel[c].upper); });
    e.Family("qv3820_input_active", "1 while the universal input is active.");
    ForKind(ChannelKind::Input, [&](int c) { e.Sample(ChannelLabel(c), s.channel[c].value); });
}

void Watchdog(Exposition& e, const MetricsSnapshot& s) {
    e.Family("qv3820_watchdog_running", "1 while the hardware watchdog counts down.");
    e.Sample("", s.watchdogRunning);
    e.Family("qv3820_watchdog_period_seconds", "The period the watchdog was last reloaded with.");
    e.Sample("", s.watchdogPeriodSeconds);
    e.Family("qv3820_watchdog_since_reload_seconds",
             "Time from the monitor's last reload of the watchdog to the end of the last poll.");
    // -1 stands for a watchdog not reloaded yet; without this test it would be written as -0.001
    // seconds.
    if (s.msSinceReload >= 0)
        e.Milli("", s.msSinceReload);
}

void Mirror(Exposition& e, const MetricsSnapshot& s) {
    e.Family("qv3820_mirror_driver_present", "1 when the mirror-disk driver is open.");
    e.Sample("", s.mirrorDriver);
    e.Family("qv3820_mirror_array_status",
             "Mirror set: 0 Good, 1 No Device, 2 Un Config, 3 ReBuild, 4 Reduced, 5 Dead.");
    // The word is a label, so a change of status starts another time series and the old one is no
    // longer written.
    if (s.mirrorArray.read)
        e.Sample(Label("status", ArrayWord(s.mirrorArray.value)), s.mirrorArray.value);
    e.Family("qv3820_mirror_disk_kind",
             "Kind of the mirror set's disk: 0 disk, 1 CD-ROM, 254 other device, 255 none.");
    for (int d = 0; d < 2; ++d)
        e.Sample(Label("disk", kDiskRoles[d]), s.diskKind[d]);
    e.Family("qv3820_mirror_disk_state", "State of the mirror set's disk: 0 good, 1 absent, 2 broken.");
    for (int d = 0; d < 2; ++d) {
        if (!s.diskState[d].read)
            continue;
        // The word depends on the disk's kind as well as its state. When the kind was not read, or
        // there is no word for the pair, the sample is still written, with the status "Unknown".
        const char* word = s.diskKind[d].read ? DiskWord(s.diskKind[d].value, s.diskState[d].value) : nullptr;
        e.Sample(Label("disk", kDiskRoles[d]) + "," + Label("status", word ? word : "Unknown"),
                 s.diskState[d].value);
    }
    e.Family("qv3820_mirror_active_disk", "The active disk of the mirror set: 0 master, 1 slave.");
    e.Sample("", s.activeDisk);
}

void Smart(Exposition& e, const MetricsSnapshot& s) {
    static const char* const kWords[] = {"No Error", "Error", "Not Support"};
    e.Family("qv3820_smart_disk_present", "1 when the disk answered at the monitor's start.");
    for (int d = 0; d < 2; ++d)
        e.Sample(Label("disk", std::to_string(d)), s.smart[d].present);
    e.Family("qv3820_smart_status",
             "The disk's last SMART check: 0 No Error, 1 Error (an attribute failed), 2 Not Support.");
    for (int d = 0; d < 2; ++d) {
        const SmartDiskMetrics& m = s.smart[d];
        // The range test also guards the index into kWords below. A disk not checked yet gets no
        // sample here, though it still has one in the family of present disks.
        if (!m.checked || m.status < 0 || m.status > 2)
            continue;
        e.Sample(Label("disk", std::to_string(d)) + "," + Label("model", m.model) + "," +
                     Label("status", kWords[m.status]),
                 m.status);
    }
}

void StatusAndOutputs(Exposition& e, const MetricsSnapshot& s) {
    e.Family("qv3820_status_err",
             "The ERR word remote stations read: a bit per item in error (0 VcoreA ... 12 SMART).");
    // The 16-bit word is promoted to int and written in decimal: bits 0 and 12 set read as 4097.
    e.Sample("", s.err);
    e.Family("qv3820_status_errm", "The ERRM word: a bit per monitored item.");
    e.Sample("", s.errm);
    e.Family("qv3820_output_on", "1 while the output is switched on.");
    e.Sample(Label("output", "alarm"), s.alarm);
    e.Sample(Label("output", "lamp"), s.lamp);
    e.Sample(Label("output", "universal"), s.dout);
}

} // namespace

std::string EscapeLabelValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        if (ch == '\\')
            out += "\\\\";
        else if (ch == '"')
            out += "\\\"";
        else if (ch == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7F)
            out += '?'; // a disk's model is the drive's bytes; the format takes only UTF-8
        else
            out += ch;
    }
    return out;
}

namespace {

// Each group of families with the part of the snapshot it is made from.
struct Group {
    void (*format)(Exposition&, const MetricsSnapshot&);
    // Must compare every snapshot field that format uses. One left out would let the group keep
    // its old text after that field changed.
    bool (*same)(const MetricsSnapshot&, const MetricsSnapshot&);
};

template <class T, std::size_t N> bool SameArray(const T (&a)[N], const T (&b)[N]) {
    return std::equal(std::begin(a), std::end(a), std::begin(b));
}

// The order here is the order of the groups in the file and the index into m_groups.
constexpr Group kGroupTable[] = {
    {Channels,
     [](const MetricsSnapshot& a, const MetricsSnapshot& b) {
         return SameArray(a.channel, b.channel) && a.errorPeriod == b.errorPeriod;
     }},
    {Watchdog,
     [](const MetricsSnapshot& a, const MetricsSnapshot& b) {
         // msSinceReload is in milliseconds, so a difference of a single one is enough to have
         // this group formatted again.
         return a.watchdogRunning == b.watchdogRunning &&
                a.watchdogPeriodSeconds == b.watchdogPeriodSeconds && a.msSinceReload == b.msSinceReload;
     }},
    {Mirror,
     [](const MetricsSnapshot& a, const MetricsSnapshot& b) {
         return a.mirrorDriver == b.mirrorDriver && a.mirrorArray == b.mirrorArray &&
                SameArray(a.diskKind, b.diskKind) && SameArray(a.diskState, b.diskState) &&
                a.activeDisk == b.activeDisk;
     }},
    {Smart, [](const MetricsSnapshot& a, const MetricsSnapshot& b) { return SameArray(a.smart, b.smart); }},
    {StatusAndOutputs,
     [](const MetricsSnapshot& a, const MetricsSnapshot& b) {
         return a.err == b.err && a.errm == b.errm && a.alarm == b.alarm && a.lamp == b.lamp &&
                a.dout == b.dout;
     }},
};

} // namespace

const std::string& MetricsFormatter::Format(const MetricsSnapshot& snapshot) {
    // m_groups is sized by kGroups in the header, so a group added to the table fails to compile
    // until that count is raised too.
    static_assert(std::size(kGroupTable) == kGroups);
    // On the first call m_last holds only defaults. A snapshot equal to them would pass every
    // comparison and give an empty text, so m_formatted forces all groups to be formatted.
    bool changed = !m_formatted;
    for (std::size_t g = 0; g < kGroups; ++g) {
        if (m_formatted && kGroupTable[g].same(snapshot, m_last))
            continue;
        // A part that differs may still read the same (the model of a disk not checked yet,
        // which has no sample).
        m_scratch.clear();
        Exposition e(m_scratch);
        kGroupTable[g].format(e, snapshot);
        if (m_scratch != m_groups[g]) {
            // Swapping hands the new text over without a copy and leaves the old text's buffer as
            // the scratch for the next group.
            m_groups[g].swap(m_scratch);
            changed = true;
        }
    }
    // When no group's text changed, m_text still holds the joined text of an earlier call and is
    // returned as it is.
    if (changed) {
        m_text.clear();
        for (const std::string& text : m_groups)
            m_text += text;
    }
    // Stored even when the text came out the same; otherwise a field that differs without showing
    // would have its group formatted again at each call.
    m_last = snapshot;
    m_formatted = true;
    return m_text;
}

std::string FormatMetrics(const MetricsSnapshot& snapshot) {
    // The formatter is a temporary and Format returns a reference into it; returning by value
    // copies the text before it is destroyed.
    return MetricsFormatter().Format(snapshot);
}

} // namespace qv::monitor
