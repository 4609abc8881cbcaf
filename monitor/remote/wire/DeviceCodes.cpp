/*
 * Turns device codes into symbols and back by scanning the one table kDeviceNames from the start,
 * and result codes into short texts with a switch, so a device added to that table is known in
 * both directions.
 */
#include "monitor/remote/wire/DeviceCodes.h"

#include <strings.h>

#include <string>

namespace qv::ecom {

const char* DeviceSymbol(std::uint8_t code) {
    for (const DeviceName& d : kDeviceNames) {
        if (d.code == code)
            return d.symbol;
    }
    return nullptr;
}

std::optional<std::uint8_t> DeviceCode(std::string_view symbol) {
    // The copy gives strcasecmp the terminating zero that a string_view need not have; "lamp" then
    // matches LAMP and yields 0x5C.
    const std::string text(symbol);
    for (const DeviceName& d : kDeviceNames) {
        if (::strcasecmp(text.c_str(), d.symbol) == 0)
            return d.code;
    }
    return std::nullopt;
}

const char* ResultName(std::int32_t result) {
    switch (result) {
    case kResultOk:
        return "success";
    case kResultUnknownDevice:
        return "unknown device";
    case kResultOutOfRange:
        return "word or bit out of range";
    case kResultUnknownOperation:
        return "unknown operation";
    case kResultUnsupported:
        return "access kind not supported";
    case kResultReadOnly:
        return "read-only";
    case kResultSwitchedOff:
        return "switched off in the settings";
    case kResultFailed:
        return "device read or write failed";
    default:
        return "unknown result";
    }
}

} // namespace qv::ecom
