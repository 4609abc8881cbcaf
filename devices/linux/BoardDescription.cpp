/*
 * Turns the text of a board description into a BoardDescription, or into the first fault found
 * with its line number. The parser walks the text line by line, strips comments and blanks, keeps
 * the current section as state and hands each key and value to that section's handler. Handlers
 * check a value completely before they store it in the board, and report trouble through Fail,
 * which stops the walk. The board is handed out just when no line failed and a backend was named.
 * Whether the named chips and devices exist is not looked at here.
 */
#include "BoardDescription.h"

#include "StableName.h"
#include "devices/common/ChannelTable.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace qv::hw {
namespace {

using qv::ChannelAt;
using qv::ChannelKind;

// Counted on the raw line, comment and trailing carriage return included: 1024 characters pass,
// 1025 fail.
constexpr std::size_t kMaxLine = 1024;
constexpr int kSensorChannels = 9; // 0..6 voltages, 7 and 8 temperatures

// Indexed by the value of LineRole, so the order must follow the enumerators: "dout" at index 2 is
// LineRole::Dout.
constexpr std::array<const char*, kLineRoleCount> kLineRoleKeys = {
    "alarm", "lamp", "dout", "input1", "input2", "backlight-failure", "ide-error"};

enum class Section { Top, Voltage, Temperature, Gpio, Watchdog, Backlight, Mirror, Disks };

struct SectionName {
    const char* name;
    Section section;
};
constexpr SectionName kSections[] = {
    {"voltage", Section::Voltage},   {"temperature", Section::Temperature}, {"gpio", Section::Gpio},
    {"watchdog", Section::Watchdog}, {"backlight", Section::Backlight},     {"mirror", Section::Mirror},
    {"disks", Section::Disks},
};

const char* SectionTitle(Section s) {
    for (const SectionName& n : kSections)
        if (n.section == s)
            return n.name;
    return "the top";
}

// Carriage return counts as blank, so files with CRLF line ends parse like those with LF.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A comment runs from '#' or ';' at the start or after a blank to the end of the line.
std::string_view WithoutComment(std::string_view s) {
    // The mark needs a blank before it, which lets a value contain one: "a#b" stays whole, while
    // "a #b" is cut to "a ".
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((s[i] == '#' || s[i] == ';') && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t'))
            return s.substr(0, i);
    return s;
}

// Runs of blanks separate fields and never yield an empty one: "nct6775  in1" gives two. The views
// point into s, so its text must outlive them.
std::vector<std::string_view> Fields(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole text must be the number: "12x", an empty text and a value too large for int all fail,
// as does a leading plus sign, which from_chars does not take.
bool ParseInt(std::string_view s, int& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan"; isfinite keeps them out of the scale and offset
    // arithmetic.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Makes file text fit for a message: at most 64 characters, then dots, with each byte outside
// printable ASCII shown as a question mark, so control characters cannot reach a terminal or log.
std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s.substr(0, 64))
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out + (s.size() > 64 ? "...\"" : "\"");
}

// A kernel object's name: one path component, never a way out of its folder.
bool IsPlainName(std::string_view s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string_view::npos &&
           s.find('\0') == std::string_view::npos;
}

bool IsAbsolutePath(std::string_view s) {
    return !s.empty() && s[0] == '/' && s.find('\0') == std::string_view::npos;
}

// Holds the state of one parse, including the fault and the keys seen, so each text needs a fresh
// Parser.
class Parser {
public:
    ParsedDescription Run(std::string_view text) {
        int number = 0;
        std::size_t pos = 0;
        // The <= lets an empty text through as one empty line; the break at the end of the text
        // ends the loop, with or without a final newline.
        while (pos <= text.size() && !m_failed) {
            const std::size_t end = std::min(text.find('\n', pos), text.size());
            ++number;
            const std::string_view raw = text.substr(pos, end - pos);
            if (raw.size() > kMaxLine)
                Fail(number, "line longer than " + std::to_string(kMaxLine) + " characters");
            else
                Line(number, Trim(WithoutComment(raw)));
            if (end == text.size())
                break;
            pos = end + 1;
        }
        if (!m_failed && !m_backendLine)
            Fail(0, "no \"backend = sim\" or \"backend = linux\"");
        ParsedDescription out;
        if (m_failed)
            out.fault = m_fault;
        else
            out.board = m_board;
        return out;
    }

private:
    void Fail(int line, std::string reason) {
        // The first fault stays, so a later one cannot hide the cause.
        if (m_failed)
            return;
        m_failed = true;
        m_fault = {line, std::move(reason)};
    }

    void Line(int n, std::string_view s) {
        if (s.empty())
            return;
        if (s.front() == '[') {
            // A lone "[" fails here too, as its last character is not "]"; the substr below can
            // therefore count on at least two characters.
            if (s.back() != ']')
                return Fail(n, "a section header ends with ]");
            const std::string_view name = Trim(s.substr(1, s.size() - 2));
            for (const SectionName& known : kSections)
                if (name == known.name) {
                    m_section = known.section;
                    return;
                }
            return Fail(n, "unknown section [" + std::string(Quoted(name)) + "]");
        }
        // Split at the first equals sign, so later ones stay in the value: "in1 = nct6775 in1
        // scale=2" keeps its option.
        const auto eq = s.find('=');
        if (eq == std::string_view::npos)
            return Fail(n, "expected key = value");
        const std::string_view key = Trim(s.substr(0, eq));
        const std::string_view value = Trim(s.substr(eq + 1));
        if (key.empty())
            return Fail(n, "a key before the =");
        if (value.empty())
            return Fail(n, std::string(key) + " has no value");
        // The section is part of the key, so "device" may stand in both [watchdog] and
        // [backlight]. A section opened a second time continues the first, and a key repeated
        // there is still caught.
        const std::string where = std::string(SectionTitle(m_section)) + ":" + std::string(key);
        if (const auto seen = m_seen.find(where); seen != m_seen.end())
            return Fail(n, std::string(key) + " described twice (first at line " +
                               std::to_string(seen->second) + ")");
        m_seen.emplace(where, n);
        switch (m_section) {
        case Section::Top:
            return Top(n, key, value);
        case Section::Voltage:
        case Section::Temperature:
            return Sensor(n, key, value);
        case Section::Gpio:
            return Gpio(n, key, value);
        case Section::Watchdog:
            return Single(n, key, value, "device", m_board.watchdog, true);
        case Section::Backlight:
            return Single(n, key, value, "device", m_board.backlight, false);
        case Section::Mirror:
            return Stable(n, key, value, "array", m_board.mirror, true);
        case Section::Disks:
            // Any key but "slave" is checked against "master", so an unknown one is reported by
            // Stable.
            if (key == "slave")
                return Stable(n, key, value, "slave", m_board.disks[1], false);
            return Stable(n, key, value, "master", m_board.disks[0], false);
        }
    }

    void UnknownKey(int n, std::string_view key) {
        Fail(n, "unknown key " + Quoted(key) + " in " +
                    (m_section == Section::Top ? std::string("the top part")
                                               : "[" + std::string(SectionTitle(m_section)) + "]"));
    }

    void Top(int n, std::string_view key, std::string_view value) {
        if (key == "backend") {
            m_backendLine = n;
            if (value == "sim")
                m_board.backend = BackendKind::Sim;
            else if (value == "linux")
                m_board.backend = BackendKind::Linux;
            else
                Fail(n, "backend is sim or linux, not " + Quoted(value));
        } else if (key == "sysfs" || key == "record") {
            if (!IsAbsolutePath(value))
                return Fail(n, std::string(key) + " names a folder by its absolute path");
            (key == "sysfs" ? m_board.sysfs : m_board.record) = std::string(value);
        } else {
            UnknownKey(n, key);
        }
    }

    // key = name: the one key of a section that names one object.
    void Single(int n, std::string_view key, std::string_view value, const char* expected,
                std::optional<NamedObject>& slot, bool path) {
        if (key != expected)
            return UnknownKey(n, key);
        // With path set the value must be an absolute path, as for the watchdog's device node;
        // otherwise a single name without a slash, as for the backlight.
        if (path ? !IsAbsolutePath(value) : !IsPlainName(value))
            return Fail(n, path ? std::string(key) + " names a device by its absolute path"
                                : Quoted(value) + " is a name, not a path");
        slot = NamedObject{n, std::string(value)};
    }

    // key = the kernel's name, a path below /dev (a stable link), or for an array its UUID.
    void Stable(int n, std::string_view key, std::string_view value, const char* expected,
                std::optional<NamedObject>& slot, bool array) {
        if (key != expected)
            return UnknownKey(n, key);
        // A value with a slash must be a device path, which rules out relative paths and other
        // folders. The next check is left with values without a slash and catches "." and "..".
        if (value.find('/') != std::string_view::npos && !IsDevicePath(value))
            return Fail(n, Quoted(value) + " is a name (sda), a path below /dev (/dev/disk/by-id/...)" +
                               (array ? std::string(", /dev/md/NAME or the array's UUID") : std::string()));
        if (!IsPlainName(value) && !IsDevicePath(value))
            return Fail(n, Quoted(value) + " is not a name");
        // A UUID has no slash and passes as a plain name, so it has to be turned away separately
        // where a disk is wanted.
        if (!array && IsArrayUuid(value))
            return Fail(n, Quoted(value) + " is an array's UUID, not a disk");
        slot = NamedObject{n, std::string(value)};
    }

    // key = chip input [scale=N] [offset=N] [min=N] [max=N]
    void Sensor(int n, std::string_view key, std::string_view value) {
        const ChannelKind kind =
            m_section == Section::Voltage ? ChannelKind::Voltage : ChannelKind::Temperature;
        int channel = -1;
        // The kind must match along with the alias, so a temperature channel's key under [voltage]
        // is unknown there, and the message lists just the channels of the section's kind.
        for (int c = 0; c < kSensorChannels; ++c)
            if (key == ChannelAt(c).alias && ChannelAt(c).kind == kind)
                channel = c;
        if (channel < 0) {
            std::string names;
            for (int c = 0; c < kSensorChannels; ++c)
                if (ChannelAt(c).kind == kind)
                    names += std::string(names.empty() ? "" : ", ") + ChannelAt(c).alias;
            return Fail(n, "unknown key " + Quoted(key) + " in [" + SectionTitle(m_section) +
                               "]: the channels are " + names);
        }
        const std::vector<std::string_view> f = Fields(value);
        if (f.size() < 2)
            return Fail(n, std::string(key) + " = chip input, for example nct6775 in1");
        SensorEntry s;
        s.line = n;
        s.chip = std::string(f[0]);
        s.input = std::string(f[1]);
        const std::string_view prefix = kind == ChannelKind::Voltage ? "in" : "temp";
        int index = 0;
        // The prefix must stand at the very start and the rest be a number from 0 to 99: "in1"
        // gives index 1, while "in1x", "temp1" in [voltage] and "in100" fail. The index serves
        // this check alone; the entry keeps the text.
        if (s.input.rfind(prefix, 0) != 0 ||
            !ParseInt(std::string_view(s.input).substr(prefix.size()), index) || index < 0 || index > 99)
            return Fail(n, Quoted(s.input) + " is not an input like " + std::string(prefix) + "1");
        if (!IsPlainName(s.chip))
            return Fail(n, Quoted(s.chip) + " is a chip name, not a path");
        // Options fill the local entry, which enters the board after the last one has passed.
        // Blanks separate fields, so "scale = 2" fails: its "scale" arrives without a value.
        for (std::size_t i = 2; i < f.size(); ++i)
            if (!Option(n, f[i], s))
                return;
        m_board.sensors[channel] = s;
    }

    bool Option(int n, std::string_view field, SensorEntry& s) {
        const auto eq = field.find('=');
        // Without an equals sign eq is npos, the name is the whole field and the text is empty,
        // which both number parsers refuse. An option given twice keeps its last value.
        const std::string_view name = field.substr(0, eq);
        const std::string_view text = eq == std::string_view::npos ? "" : field.substr(eq + 1);
        double number = 0;
        if (name == "scale" || name == "offset") {
            // A scale of 0 would turn every reading into the bare offset, so it is refused; an
            // offset of 0 is the default.
            if (!ParseDouble(text, number) || std::fabs(number) > 1e6 || (name == "scale" && number == 0)) {
                Fail(n, std::string(name) + " wants a number, not " + Quoted(text));
                return false;
            }
            (name == "scale" ? s.scale : s.offset) = number;
            return true;
        }
        if (name == "min" || name == "max") {
            int limit = 0;
            if (!ParseInt(text, limit) || limit < -1000000 || limit > 1000000) {
                Fail(n, std::string(name) + " wants a whole number, not " + Quoted(text));
                return false;
            }
            (name == "min" ? s.min : s.max) = limit;
            return true;
        }
        Fail(n, "unknown option " + Quoted(field) + " (scale=, offset=, min=, max=)");
        return false;
    }

    // role = chip offset [active-low]
    void Gpio(int n, std::string_view key, std::string_view value) {
        int role = -1;
        for (int r = 0; r < kLineRoleCount; ++r)
            if (key == kLineRoleKeys[static_cast<std::size_t>(r)])
                role = r;
        if (role < 0)
            return UnknownKey(n, key);
        const std::vector<std::string_view> f = Fields(value);
        LineEntry l;
        l.line = n;
        int offset = -1;
        // Both bounds are checked while the offset is still signed, so the cast below cannot turn
        // -1 into a huge line number. The chip's real line count is compared later, in
        // BoardLines::Check.
        if (f.size() < 2 || f.size() > 3 || !ParseInt(f[1], offset) || offset < 0 || offset > 65535)
            return Fail(n, std::string(key) + " = chip line [active-low], for example gpiochip0 5");
        if (f.size() == 3 && f[2] != "active-low")
            return Fail(n, "unknown option " + Quoted(f[2]) + " (active-low)");
        l.chip = std::string(f[0]);
        l.offset = static_cast<unsigned>(offset);
        l.activeLow = f.size() == 3;
        // One line cannot serve two roles: a second entry with the same chip text and offset is
        // refused, and the message names the role and file line that had it first.
        for (const auto& [other, entry] : m_board.lines)
            if (entry.chip == l.chip && entry.offset == l.offset)
                return Fail(n, l.chip + " line " + std::to_string(offset) + " is already " +
                                   LineRoleKey(other) + " (line " + std::to_string(entry.line) + ")");
        m_board.lines[static_cast<LineRole>(role)] = l;
    }

    BoardDescription m_board;
    Section m_section = Section::Top;
    std::map<std::string, int> m_seen; // section:key -> line
    int m_backendLine = 0;
    bool m_failed = false;
    DescriptionFault m_fault;
};

} // namespace

const char* LineRoleKey(LineRole role) {
    // at() throws std::out_of_range for a value outside the enumeration instead of reading past
    // the table.
    return kLineRoleKeys.at(static_cast<std::size_t>(role));
}

ParsedDescription ParseBoardDescription(std::string_view text) {
    // Editors on other systems put a byte-order mark before the first key; it is not part of it.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // A text shorter than the mark compares unequal, as substr stops at its end.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    return Parser().Run(text);
}

std::string DescribeFault(const std::string& file, const DescriptionFault& fault) {
    return file + (fault.line > 0 ? ":" + std::to_string(fault.line) : std::string()) + ": " + fault.reason;
}

} // namespace qv::hw
