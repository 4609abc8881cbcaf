/*
 * Builds a JSON object piece by piece. The Add overloads each turn their value into JSON text and
 * hand it to AddJson, which writes the comma, key and colon into the growing m_text. Keys and
 * texts pass through JsonString, which escapes byte by byte and asks Utf8Length which bytes from
 * 0x80 up form a character to copy unchanged. The closing brace is never stored, so Text() can be
 * taken at any point and fields still added after it.
 */
#include "tools/common/JsonLine.h"

#include <cstdio>

namespace qv::tools {
namespace {

// The length of the valid UTF-8 sequence at text[at], 0 when there is none.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    // Through unsigned char, because a plain char may be signed and bytes from 0x80 up would then
    // fail the range checks.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
    // gives 0x2, then 0x82, then 0x20AC.
    unsigned code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // A code below min is an overlong form, such as E0 80 80 for 0.
    return code >= min && code <= 0x10FFFF && !surrogate ? length : 0;
}

void Escaped(std::string& out, unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04X", code);
    out += text;
}

} // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char ch = static_cast<unsigned char>(text[at]);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20 || ch == 0x7F) {
            Escaped(out, ch);
        } else if (ch >= 0x80) {
            if (const std::size_t length = Utf8Length(text, at)) {
                out.append(text, at, length);
                at += length;
                continue;
            }
            Escaped(out, ch); // not UTF-8: the byte as a Latin-1 character
        } else {
            out += static_cast<char>(ch);
        }
        // Reached after single bytes only; a copied sequence has already moved past its whole
        // length.
        ++at;
    }
    return out + "\"";
}

JsonLine& JsonLine::AddJson(const std::string& key, const std::string& json) {
    // Size 1 means just the opening brace, so the first field gets no comma.
    if (m_text.size() > 1)
        m_text += ',';
    m_text += JsonString(key) + ":" + json;
    return *this;
}

JsonLine& JsonLine::Add(const std::string& key, const std::string& text) {
    return AddJson(key, JsonString(text));
}

JsonLine& JsonLine::Add(const std::string& key, std::int64_t number) {
    return AddJson(key, std::to_string(number));
}

JsonLine& JsonLine::Add(const std::string& key, bool value) {
    return AddJson(key, value ? "true" : "false");
}

JsonLine& JsonLine::Add(const std::string& key, const std::vector<std::string>& texts) {
    std::string list = "[";
    for (const auto& t : texts)
        list += (list.size() > 1 ? "," : "") + JsonString(t);
    return AddJson(key, list + "]");
}

} // namespace qv::tools
