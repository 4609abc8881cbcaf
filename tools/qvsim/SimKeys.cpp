/*
 * Resolves a dotted key to a row of the key table and reads or changes the board through it. Match
 * splits key and pattern at the dots, compares the literal parts and lets Fill turn each '#' part
 * into an index or a name in KeyArgs. GetKey then formats a value from a snapshot, while ParseSet
 * only checks the new value and returns a Change for the caller to run. Attribute keys have
 * neither getter nor setter in the table, so both functions branch off for them before using the
 * row.
 */
#include "SimKeys.h"

#include "SimArgs.h"
#include "SimChannels.h"
#include "SimKeyTable.h"
#include "devices/common/ChannelTable.h"
#include "devices/sim/SmartSector.h"

#include <climits>
#include <vector>

namespace qvsim {
namespace {

// Attribute keys share one getter and setter, by the field named last.
std::string GetAttr(const BoardSnapshot& s, const KeyArgs& a, qv::sim::AttributeField f) {
    // An attribute the disk does not have reads as an empty text, which differs from a value of 0.
    auto e = FindAttr(s, a.a, a.b);
    if (!e)
        return "";
    switch (f) {
    case qv::sim::AttributeField::Flags:
        return Num(e->flags);
    case qv::sim::AttributeField::Current:
        return Num(e->current);
    case qv::sim::AttributeField::Worst:
        return Num(e->worst);
    case qv::sim::AttributeField::Raw:
        return Num(static_cast<std::int64_t>(e->raw));
    case qv::sim::AttributeField::Threshold:
        return Num(e->threshold);
    }
    return "";
}

// Returns views into key, which must outlive them. Empty parts are kept: "a..b" gives three parts
// and an empty key one, so a stray dot changes the part count and the key no longer fits its
// pattern.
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

// Writes index or name only when the token fits the slot; a call name sets name, the other kinds
// set index.
bool Fill(Slot slot, std::string_view token, int& index, std::string& name) {
    switch (slot) {
    case Slot::Reading: {
        auto c = ChannelFromText(token);
        // ChannelFromText also knows channels without a reading, so the smaller range is enforced
        // here.
        if (!c || *c >= qv::sim::kReadingCount)
            return false;
        index = *c;
        return true;
    }
    case Slot::Event: {
        auto c = ChannelFromText(token);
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
        // Attribute ids start at 1 and words at 0; both end at 255.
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
const Key* Match(std::string_view key, KeyArgs& args, std::string& error) {
    const auto parts = Split(key);
    std::string hint;
    // Patterns with another number of parts are skipped, which keeps "fail" and "fail.#" apart.
    for (const Key& k : KeyTable()) {
        const auto pattern = Split(k.pattern);
        if (pattern.size() != parts.size())
            continue;
        KeyArgs a;
        int hash = 0;
        bool literalsMatch = true, ok = true;
        std::string slotError;
        for (size_t i = 0; i < parts.size() && literalsMatch; ++i) {
            if (pattern[i] != "#") {
                literalsMatch = pattern[i] == parts[i];
                continue;
            }
            // hash counts the '#' parts seen so far and is already raised in the next line, where
            // 1 means the first. For disk.0.attr.194.raw the 0 goes to a.a and the 194 to a.b.
            const Slot slot = hash++ == 0 ? k.first : k.second;
            // A bad token does not end the loop: a later literal may still show that this is the
            // wrong pattern, and then its complaint must not become the hint.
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
        // The first pattern whose literals all fit supplies the hint, so "event.20" is answered
        // with the channels that event accepts.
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
    // Only for a key that matched an attribute pattern: its last part is then a literal field
    // name, on which the dereference depends.
    return *qv::sim::AttributeFieldFromName(key.substr(key.rfind('.') + 1));
}

} // namespace

bool CheckGetKey(std::string_view key, std::string& error) {
    KeyArgs a;
    return Match(key, a, error) != nullptr;
}

std::string GetKey(const BoardSnapshot& board, std::string_view key) {
    KeyArgs a;
    std::string error;
    const Key* k = Match(key, a, error);
    if (!k)
        return "";
    // Must come before k->get, which is empty for attribute keys and would throw
    // std::bad_function_call.
    if (IsAttrKey(*k))
        return GetAttr(board, a, AttrField(key));
    return k->get(board, a);
}

std::optional<Change> ParseSet(std::string_view key, std::string_view value, std::string& error) {
    KeyArgs a;
    const Key* k = Match(key, a, error);
    if (!k)
        return std::nullopt;
    std::optional<Change> c;
    if (IsAttrKey(*k)) {
        const auto field = AttrField(key);
        // The upper limit depends on the field, so a raw value may be far larger than a current
        // one.
        auto v = CheckedValue(value, 0, static_cast<std::int64_t>(qv::sim::AttributeFieldMax(field)), error);
        if (!v)
            return std::nullopt;
        c = SimpleChange("", [a, field, n = static_cast<std::uint64_t>(*v)](qv::sim::Board& b) {
            return b.EditAttribute(a.a, a.b, field, n);
        });
    } else if (!k->set) {
        // Reached only by keys that are not attribute keys, whose null setter does not mean
        // read-only.
        error = "'" + std::string(key) + "' is read-only";
        return std::nullopt;
    } else {
        c = k->set(a, value, error);
    }
    // A setter that refused the value has put its reason in error and returned nothing to
    // describe.
    if (c)
        c->what = std::string(key) + " " + std::string(value);
    return c;
}

std::string KeyList() {
    std::string out;
    for (const Key& k : KeyTable()) {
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
        // The labels contain no '#', so each round removes one and the loop ends:
        // disk.#.attr.#.raw becomes disk.D.attr.ID.raw.
        for (size_t pos; (pos = name.find('#')) != std::string::npos;)
            name.replace(pos, 1, fill[n++ == 0 ? 0 : 1]);
        const bool writable = k.set || IsAttrKey(k);
        std::string line = "  " + name;
        // Pads to 32 columns, or by one blank if the name is longer, so name and "rw" never touch.
        line.resize(std::max<size_t>(line.size() + 1, 32), ' ');
        out += line + (writable ? "rw  " : "r   ") + k.help + "\n";
    }
    return out;
}

} // namespace qvsim
