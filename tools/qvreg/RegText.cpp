/*
 * Translates between settings-file text and the key names, values and operations the commands work
 * with, without touching the store. FormatValue and FullName write what ParseSettingsFile reads
 * back, so a change to quoting, type prefixes or line continuation on one side needs its match on
 * the other. ParseSettingsFile splits the text into lines, joins continued ones and hands each
 * value to ParseQuoted and ParseValueData, collecting operations in file order. Parsers return
 * false on bad input, those for files with a reason as well.
 */
#include "tools/qvreg/RegText.h"

#include "platform/RegistryLimits.h"

#include <cstdio>
#include <cstring>

namespace qvreg {
namespace {

// Folds only a to z, so the result does not depend on the locale and other bytes must match
// exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

// Returns -1 for anything but a hexadecimal digit; callers must test for that before using the
// result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Returns a view into the caller's text, not a copy. A carriage return is dropped at the end only,
// which lets files with CRLF line ends parse like the rest.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A REG_SZ that a quoted text can carry: one terminating zero, none inside, no line breaks.
bool IsPlainText(const Value& value) {
    // Text that fails here is written as hex bytes by FormatValue, so it keeps its exact data. An
    // empty text still holds its zero: size 1 passes, size 0 does not.
    const std::string& d = value.data;
    if (value.type != REG_SZ || d.empty() || d.back() != '\0')
        return false;
    // Stops one short of the end, as the last zero is the terminator already checked above.
    for (size_t i = 0; i + 1 < d.size(); ++i) {
        if (d[i] == '\0' || d[i] == '\n' || d[i] == '\r')
            return false;
    }
    return true;
}

// Parses a quoted text at the start of s; on success s is left after the closing quote.
bool ParseQuoted(std::string_view* s, std::string* out, std::string* why) {
    // A failure leaves s where it was, since it is moved only once the closing quote is found.
    if (s->empty() || s->front() != '"') {
        *why = "expected a quoted text";
        return false;
    }
    out->clear();
    for (size_t i = 1; i < s->size(); ++i) {
        const char c = (*s)[i];
        if (c == '"') {
            s->remove_prefix(i + 1);
            return true;
        }
        if (c == '\\') {
            // Only the two escapes that Quote writes are accepted; \n, for example, is an error
            // and not a line break.
            if (i + 1 >= s->size() || ((*s)[i + 1] != '\\' && (*s)[i + 1] != '"')) {
                *why = "a backslash in a quoted text must be followed by \\ or \"";
                return false;
            }
            // Takes the escaped character and steps past it, so an escaped quote does not end the
            // text.
            out->push_back((*s)[++i]);
            continue;
        }
        out->push_back(c);
    }
    *why = "the quoted text has no closing quote";
    return false;
}

// Expects text already trimmed. The value changes only on success, and its name is never touched;
// for "-" only remove is set.
bool ParseValueData(std::string_view text, Value* value, bool* remove, std::string* why) {
    *remove = false;
    if (text == "-") {
        *remove = true;
        return true;
    }
    if (!text.empty() && text.front() == '"') {
        std::string out;
        if (!ParseQuoted(&text, &out, why))
            return false;
        if (!Trim(text).empty()) {
            *why = "unexpected text after the closing quote";
            return false;
        }
        value->type = REG_SZ;
        // The terminating zero is part of the stored data, so "abc" becomes 4 bytes. IsPlainText
        // relies on it when the value is written out again.
        value->data = out + '\0';
        return true;
    }
    if (text.substr(0, 6) == "dword:") {
        const std::string_view digits = text.substr(6);
        // Eight digits fill 32 bits exactly, so the sum below cannot overflow. "dword:10" is 16.
        if (digits.empty() || digits.size() > 8) {
            *why = "dword: needs 1 to 8 hexadecimal digits";
            return false;
        }
        DWORD number = 0;
        for (char c : digits) {
            if (HexDigit(c) < 0) {
                *why = "dword: needs 1 to 8 hexadecimal digits";
                return false;
            }
            number = number * 16 + static_cast<DWORD>(HexDigit(c));
        }
        value->type = REG_DWORD;
        // Stored as the number's bytes in memory order, the same order in which FormatValue and
        // PrintableData copy them back.
        value->data.assign(reinterpret_cast<const char*>(&number), sizeof number);
        return true;
    }
    if (text.substr(0, 3) == "hex") {
        std::string_view rest = text.substr(3);
        DWORD type = REG_BINARY;
        if (!rest.empty() && rest.front() == '(') {
            const size_t close = rest.find(')');
            // The position counts from the opening bracket: 1 means empty brackets, and 9 means
            // eight digits, the most a DWORD holds.
            if (close == std::string_view::npos || close == 1 || close > 9) {
                *why = "hex(N): needs a hexadecimal type number";
                return false;
            }
            type = 0;
            for (char c : rest.substr(1, close - 1)) {
                if (HexDigit(c) < 0) {
                    *why = "hex(N): needs a hexadecimal type number";
                    return false;
                }
                type = type * 16 + static_cast<DWORD>(HexDigit(c));
            }
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            *why = "expected ':' after hex";
            return false;
        }
        std::string bytes;
        if (!ParseHexBytes(rest.substr(1), &bytes)) {
            *why = "malformed hex bytes (expected pairs of hexadecimal digits separated by commas)";
            return false;
        }
        // Plain hex: keeps REG_BINARY, while hex(N): takes any type number, known or not.
        value->type = type;
        value->data = bytes;
        return true;
    }
    *why = "unknown kind of value (expected \"text\", dword:, hex:, hex(N): or -)";
    return false;
}

} // namespace

// Splits at the first backslash: "hkcu\A\B\" gives the current-user root and "A\B". A root alone,
// or with only backslashes after it, gives an empty path, which stands for the root itself. On
// failure the key is left unchanged.
bool ParseKeyName(std::string_view text, KeyName* key) {
    const size_t slash = text.find('\\');
    const std::string_view root = text.substr(0, slash);
    if (EqualNoCase(root, "HKEY_LOCAL_MACHINE") || EqualNoCase(root, "HKLM"))
        key->root = HKEY_LOCAL_MACHINE;
    else if (EqualNoCase(root, "HKEY_CURRENT_USER") || EqualNoCase(root, "HKCU"))
        key->root = HKEY_CURRENT_USER;
    else
        return false;
    key->sub.clear();
    if (slash != std::string_view::npos) {
        std::string_view rest = text.substr(slash + 1);
        while (!rest.empty() && rest.back() == '\\')
            rest.remove_suffix(1);
        key->sub = rest;
    }
    return true;
}

// Any root other than the current user's is named as the local machine, so only these two may be
// passed in.
std::string RootName(HKEY root) {
    return root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// Uses the long root name even if the user typed HKLM or HKCU, and leaves out the backslash for a
// root.
std::string FullName(const KeyName& key) {
    return key.sub.empty() ? RootName(key.root) : RootName(key.root) + "\\" + key.sub;
}

// The reverse of ParseQuoted: C:\a becomes "C:\\a". Line breaks are copied as they are, so text
// for a settings file must be checked for them first.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Picks the most readable form that loses nothing: quoted text, then dword, then hex bytes. The
// unnamed value is written as @.
std::string FormatValue(const Value& value) {
    std::string line = value.name.empty() ? "@" : Quote(value.name);
    line += '=';
    if (IsPlainText(value))
        return line + Quote(std::string_view(value.data).substr(0, value.data.size() - 1));
    // A REG_DWORD that is not 4 bytes long goes on to the hex form, which keeps both its type and
    // its odd size.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number;
        std::memcpy(&number, value.data.data(), 4);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        return line + text;
    }
    if (value.type == REG_BINARY) {
        line += "hex:";
    } else {
        char prefix[24];
        // The type is written in hexadecimal because ParseValueData reads it that way.
        std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
        line += prefix;
    }
    // Lines of at most 80 characters, continued with "\" and two blanks, as editors write them.
    size_t width = line.size();
    for (size_t i = 0; i < value.data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(value.data[i]));
        line += byte;
        width += 2;
        // The last byte gets neither comma nor break, so a value never ends in a continuation with
        // nothing after it.
        if (i + 1 < value.data.size()) {
            line += ',';
            ++width;
            // At width 76 the line goes on: the next byte and comma make 79, and the backslash 80.
            // A continuation starts at 2 and gains 3 for each byte, so it breaks after 25 bytes at
            // 77.
            if (width > 76) {
                line += "\\\n  ";
                width = 2;
            }
        }
    }
    return line;
}

// Takes decimal, or hexadecimal after 0x, without sign or blanks. A bare "0x" is too short for the
// prefix and fails on its x as a decimal. The number is set only on success.
bool ParseDwordArgument(std::string_view text, DWORD* number) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    unsigned long long value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        // HexDigit also accepts a to f, so the base check is what refuses them in a decimal
        // number.
        if (digit < 0 || digit >= base)
            return false;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Tested after each digit, so the 64-bit value stays far from overflow however long the
        // text is. 4294967295 passes and 4294967296 does not.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    *number = static_cast<DWORD>(value);
    return true;
}

// "1,02,a0b0" gives the bytes 01 02 a0 b0. On failure bytes may hold the groups before the bad
// one, so use it only after true.
bool ParseHexBytes(std::string_view text, std::string* bytes) {
    bytes->clear();
    std::string compact;
    for (char c : text) {
        // Blanks go first, including the indentation of continued lines, so they may stand
        // anywhere, even inside a pair.
        if (c != ' ' && c != '\t')
            compact += c;
    }
    // No digits at all is valid: "hex:" is a value with no data.
    if (compact.empty())
        return true;
    // Comma-separated groups: one or two digits are one byte, a longer even run is several.
    for (size_t start = 0;;) {
        const size_t comma = compact.find(',', start);
        const bool last = comma == std::string::npos;
        const std::string_view group =
            std::string_view(compact).substr(start, last ? std::string::npos : comma - start);
        if (group.empty())
            return last && start > 0; // a trailing comma is fine, an empty group is not
        // A longer odd run such as "abc" is refused, because it is unclear which digit stands
        // alone.
        if (group.size() > 2 && group.size() % 2)
            return false;
        for (size_t i = 0; i < group.size(); i += 2) {
            const std::string_view digits = group.substr(i, group.size() == 1 ? 1 : 2);
            int byte = 0;
            for (char c : digits) {
                if (HexDigit(c) < 0)
                    return false;
                byte = byte * 16 + HexDigit(c);
            }
            bytes->push_back(static_cast<char>(byte));
        }
        if (last)
            return true;
        start = comma + 1;
    }
}

// The operations are views of nothing: names and data are copied, so text may go away afterwards.
// On failure the list may hold the entries before the bad line and must not be applied.
bool ParseSettingsFile(std::string_view text, std::vector<Operation>* operations, ParseError* error) {
    operations->clear();
    // Some editors put a UTF-8 byte order mark first, which would otherwise make the header line
    // fail to match.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    // An empty text still gives one empty line, and so does the end of a text closed by a line
    // break; both are skipped later.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    auto fail = [error](int line, std::string message) {
        error->line = line;
        error->message = std::move(message);
        return false;
    };
    bool header = false;
    bool inKey = false;
    bool deletedKey = false;
    KeyName current;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Taken before continuation lines move i on, so a long value is reported at the line where
        // it starts.
        const int number = static_cast<int>(i) + 1;
        std::string_view line = Trim(lines[i]);
        if (line.empty() || line.front() == ';')
            continue;
        // The header must be the first line that is neither blank nor a comment.
        if (!header) {
            if (line != "REGEDIT4")
                return fail(number, "expected the header REGEDIT4");
            header = true;
            continue;
        }
        if (line.front() == '[') {
            // A lone "[" fails here, so the line has at least two characters when both brackets
            // are cut off.
            if (line.back() != ']')
                return fail(number, "a key section must end with ]");
            std::string_view path = line.substr(1, line.size() - 2);
            // A minus right after the bracket, as in [-HKEY_CURRENT_USER\A], deletes the key with
            // all below it.
            deletedKey = !path.empty() && path.front() == '-';
            if (deletedKey)
                path.remove_prefix(1);
            if (!ParseKeyName(path, &current))
                return fail(number, "unknown root in [" + std::string(path) +
                                        "] (expected HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER)");
            if (deletedKey && current.sub.empty())
                return fail(number, "a root cannot be deleted");
            // Checked while parsing, so a bad path is reported with its line and before anything
            // is applied.
            if (std::string why = qv::KeyPathProblem(current.sub); !why.empty())
                return fail(number, "key section: " + why);
            // A section is an operation of its own, so a key without values is created too. File
            // order is kept, so a key can be deleted and then built anew in a later section.
            operations->push_back(
                {deletedKey ? Operation::DeleteKey : Operation::CreateKey, current, {}, number});
            inKey = true;
            continue;
        }
        if (line.front() != '"' && line.front() != '@')
            return fail(number, "expected a key section [...] or a value line \"name\"=...");
        if (!inKey)
            return fail(number, "a value before the first key section");
        if (deletedKey)
            return fail(number, "a value in the section of a deleted key");
        // Hex lists may continue over lines ending in a backslash.
        std::string joined(line);
        // Each backslash is removed and the next trimmed line joined on, so "hex:01,\" followed by
        // "  02" becomes "hex:01,02".
        while (!joined.empty() && joined.back() == '\\') {
            joined.pop_back();
            if (++i >= lines.size() || Trim(lines[i]).empty())
                return fail(number, "the value ends in \\ but no continuation line follows");
            joined += Trim(lines[i]);
        }
        std::string_view rest = joined;
        Value value;
        std::string why;
        // The name stays empty for @, which is how the unnamed value is known here and in
        // FormatValue.
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else if (!ParseQuoted(&rest, &value.name, &why)) {
            return fail(number, "value name: " + why);
        } else if (why = qv::ValueNameProblem(value.name); !why.empty()) {
            return fail(number, why);
        }
        rest = Trim(rest);
        if (rest.empty() || rest.front() != '=')
            return fail(number, "expected = after the value name");
        // Blanks on both sides of the equals sign are allowed, and ParseValueData gets its text
        // without them.
        rest = Trim(rest.substr(1));
        bool remove = false;
        if (!ParseValueData(rest, &value, &remove, &why))
            return fail(number, why);
        operations->push_back(
            {remove ? Operation::DeleteValue : Operation::SetValue, current, value, number});
    }
    // Reached without a header only if every line was blank or a comment.
    if (!header)
        return fail(1, "expected the header REGEDIT4");
    return true;
}

} // namespace qvreg
