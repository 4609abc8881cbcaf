#pragma once
// The names both sides of the remote protocol share: the device codes of command 7 with their
// symbols, and the result codes of its replies.
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv::ecom {

inline constexpr std::uint8_t kDeviceLs = 0x40;   // the service's 256-word scratch memory
inline constexpr std::uint8_t kDeviceQv = 0x48;   // 256 words of the device-memory library
inline constexpr std::uint8_t kDeviceVlt = 0x50;  // voltages
inline constexpr std::uint8_t kDeviceFan = 0x52;  // no fans on this board
inline constexpr std::uint8_t kDeviceTmp = 0x54;  // temperatures
inline constexpr std::uint8_t kDeviceDin = 0x56;  // universal inputs
inline constexpr std::uint8_t kDeviceDout = 0x58; // universal output
inline constexpr std::uint8_t kDeviceAlm = 0x5A;  // alarm output
inline constexpr std::uint8_t kDeviceLamp = 0x5C; // lamp output
inline constexpr std::uint8_t kDeviceRst = 0x60;  // power-request register
inline constexpr std::uint8_t kDeviceErr = 0x6A;  // error word
inline constexpr std::uint8_t kDeviceErrm = 0x6C; // error mask word

struct DeviceName {
    std::uint8_t code;
    const char* symbol;
};
inline constexpr DeviceName kDeviceNames[] = {
    {kDeviceLs, "LS"},     {kDeviceQv, "QV"},   {kDeviceVlt, "VLT"},   {kDeviceFan, "FAN"},
    {kDeviceTmp, "TMP"},   {kDeviceDin, "DIN"}, {kDeviceDout, "DOUT"}, {kDeviceAlm, "ALM"},
    {kDeviceLamp, "LAMP"}, {kDeviceRst, "RST"}, {kDeviceErr, "ERR"},   {kDeviceErrm, "ERRM"},
};

// The symbol of a device code; null for a code the map does not list.
const char* DeviceSymbol(std::uint8_t code);
// The code of a symbol (letter case ignored); nothing for an unknown symbol.
std::optional<std::uint8_t> DeviceCode(std::string_view symbol);

inline constexpr std::int32_t kResultOk = 0;
inline constexpr std::int32_t kResultUnknownDevice = 9509;
inline constexpr std::int32_t kResultOutOfRange = 9511;
inline constexpr std::int32_t kResultUnknownOperation = 9531;
inline constexpr std::int32_t kResultUnsupported = 9532;
inline constexpr std::int32_t kResultReadOnly = 9533;
inline constexpr std::int32_t kResultSwitchedOff = 9534;
inline constexpr std::int32_t kResultFailed = 9535;

// A short name of a result code for people ("out of range"); "unknown result" for others.
const char* ResultName(std::int32_t result);

} // namespace qv::ecom
