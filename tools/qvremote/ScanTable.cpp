#include "tools/qvremote/ScanTable.h"

#include "devices/common/ChannelTable.h"
#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "tools/common/JsonLine.h"
#include "tools/qvremote/RemoteOutput.h"

#include <cstdio>
#include <optional>

namespace qvremote {
namespace {

using qv::tools::JsonLine;

// The channel whose status-record bit (and VLT word, for the voltages) is the number.
const char* ChannelOfBit(int bit) {
    for (int c = 0; c < qv::kChannelCount; ++c)
        if (qv::StatusBit(c) == bit)
            return qv::ChannelName(c);
    return nullptr;
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size() + 1), ' ');
    return text;
}

// A word the read gave, when it gave it (a read that failed part way gave those before).
std::optional<std::uint16_t> Word(const StationScan::Answer& a, std::size_t k) {
    if (!a.answered || a.countDone <= k || a.data.size() < 2 * (k + 1))
        return std::nullopt;
    return qv::ecom::LoadLE16(&a.data[2 * k]);
}

// "off", "fail" or "?" for a read that gave no value.
std::string Missing(const StationScan::Answer& a) {
    if (!a.answered)
        return "?";
    return a.result == qv::ecom::kResultSwitchedOff ? "off" : "fail";
}

std::string Hex(std::uint16_t w) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", w);
    return text;
}

// mV as volts, "13.500"; nothing for the reading of a voltage not monitored.
std::optional<std::string> Volts(std::uint16_t w) {
    if (w == 0xFFFF)
        return std::nullopt;
    const int mv = static_cast<std::int16_t>(w);
    char text[16];
    std::snprintf(text, sizeof text, "%s%d.%03d", mv < 0 ? "-" : "", (mv < 0 ? -mv : mv) / 1000,
                  (mv < 0 ? -mv : mv) % 1000);
    return std::string(text);
}

std::vector<std::string> InError(std::uint16_t err) {
    std::vector<std::string> names;
    for (int bit = 0; bit < 16; ++bit)
        if (err >> bit & 1u) {
            const char* name = ChannelOfBit(bit);
            names.push_back(name ? name : "bit " + std::to_string(bit));
        }
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out.empty() ? "-" : out;
}

std::string JsonRow(const StationScan& s) {
    JsonLine json;
    json.Add("station", Dotted(s.address)).Add("answered", s.AnsweredAny());
    if (!s.AnsweredAny())
        return json.Text();
    const char* const words[] = {"err", "errm"};
    for (int r = kScanErr; r <= kScanErrm; ++r) {
        const auto& a = s.reads[r];
        if (const auto w = Word(a, 0))
            json.Add(words[r], static_cast<int>(*w));
        else
            json.AddJson(words[r], "null");
        if (a.answered)
            json.Add(std::string(words[r]) + "_result", static_cast<std::int64_t>(a.result));
    }
    const auto& v = s.reads[kScanVolts];
    if (Word(v, 0)) { // null where the station gave none
        JsonLine volts;
        for (int k = 0; k < kScanVoltages; ++k) {
            const auto w = Word(v, static_cast<std::size_t>(k));
            const auto text = w ? Volts(*w) : std::nullopt;
            volts.AddJson(ChannelOfBit(k), text ? *text : "null");
        }
        json.AddJson("volts", volts.Text());
    } else {
        json.AddJson("volts", "null");
    }
    if (v.answered)
        json.Add("volts_result", static_cast<std::int64_t>(v.result));
    if (const auto err = Word(s.reads[kScanErr], 0))
        json.Add("in_error", InError(*err));
    return json.Text();
}

} // namespace

bool StationScan::AnsweredAll() const {
    for (const auto& a : reads)
        if (!a.answered)
            return false;
    return true;
}

bool StationScan::AnsweredAny() const {
    for (const auto& a : reads)
        if (a.answered)
            return true;
    return false;
}

qv::ecom::AccessRequest ScanRequest(ScanRead read) {
    qv::ecom::AccessRequest r;
    r.operation = qv::ecom::kOperationRead;
    r.replyRequested = true;
    const std::uint8_t devices[] = {qv::ecom::kDeviceErr, qv::ecom::kDeviceErrm, qv::ecom::kDeviceVlt};
    r.address = {0, devices[read], 0};
    r.unit = qv::ecom::kUnitWords;
    r.type = 1;
    r.count = read == kScanVolts ? kScanVoltages : 1;
    return r;
}

std::string ScanHeader() {
    std::string line = Padded("STATION", 17) + Padded("ERR", 8) + Padded("ERRM", 8);
    for (int k = 0; k < kScanVoltages; ++k)
        line += Padded(ChannelOfBit(k), 8);
    return line + "IN ERROR\n";
}

std::string FormatScanRow(const StationScan& s, bool json) {
    if (json)
        return JsonRow(s) + "\n";
    std::string line = Padded(Dotted(s.address), 17);
    if (!s.AnsweredAny())
        return line + "no answer\n";
    for (int r = kScanErr; r <= kScanErrm; ++r) {
        const auto w = Word(s.reads[r], 0);
        line += Padded(w ? Hex(*w) : Missing(s.reads[r]), 8);
    }
    const auto& v = s.reads[kScanVolts];
    for (int k = 0; k < kScanVoltages; ++k) {
        const auto w = Word(v, static_cast<std::size_t>(k));
        line += Padded(w ? Volts(*w).value_or("-") : Missing(v), 8);
    }
    const auto err = Word(s.reads[kScanErr], 0);
    return line + (err ? Joined(InError(*err)) : Missing(s.reads[kScanErr])) + "\n";
}

} // namespace qvremote
