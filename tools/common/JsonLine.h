#pragma once
// One JSON object on one line, as the tools' --json prints it (a line per object, for jq):
//   JsonLine().Add("device", "VLT").Add("word", 5).Text()  ==  {"device":"VLT","word":5}
// Texts are escaped (control characters as \u00XX); bytes that are not UTF-8 are taken as
// Latin-1 characters, so every line is valid JSON whatever a record or a station holds.
#include <cstdint>
#include <string>
#include <vector>

namespace qv::tools {

std::string JsonString(const std::string& text);

class JsonLine {
public:
    JsonLine& Add(const std::string& key, const std::string& text);
    JsonLine& Add(const std::string& key, const char* text) { return Add(key, std::string(text)); }
    JsonLine& Add(const std::string& key, std::int64_t number);
    JsonLine& Add(const std::string& key, int number) { return Add(key, static_cast<std::int64_t>(number)); }
    JsonLine& Add(const std::string& key, bool value);
    JsonLine& Add(const std::string& key, const std::vector<std::string>& texts);
    // A value already in JSON (a number with its own format, an object, null).
    JsonLine& AddJson(const std::string& key, const std::string& json);
    // The object, without a line end.
    std::string Text() const { return m_text + "}"; }

private:
    std::string m_text = "{";
};

} // namespace qv::tools
