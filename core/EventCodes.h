#pragma once
// Event-log codes of the engine: code = action × 256 + channel; the record's identifier is
// 0xC0000000 + code (the two severity bits say "error", the low 16 bits are the code).
#include "platform/WinTypes.h"

#include <array>

namespace qv {

enum class EventAction {
    Error = 0, // the error itself, written by the monitor
    Alarm = 1,
    Lamp = 2,
    Buzzer = 3,
    Popup = 4,
    Shutdown = 5,
};

constexpr int EventCode(EventAction action, int channel) {
    return static_cast<int>(action) * 256 + channel;
}

// code - 0x40000000 in 32-bit arithmetic.
constexpr DWORD EventIdentifier(int code) {
    return static_cast<DWORD>(code) + 0xC0000000u;
}

// The actions' names as listings and the system journal show them, in the order of EventAction.
inline constexpr std::array<const char*, 6> kEventActionNames = {"error",  "alarm output", "lamp output",
                                                                 "buzzer", "popup",        "shutdown"};

// The action's name of an identifier's code, or null when the code names none.
constexpr const char* EventActionName(DWORD eventId) {
    const unsigned action = (eventId & 0xFFFFu) >> 8;
    return action < kEventActionNames.size() ? kEventActionNames[action] : nullptr;
}

// The channel number of an identifier's code (any byte; the channel table says whether it is one).
constexpr int EventChannel(DWORD eventId) {
    return static_cast<int>(eventId & 0xFFu);
}

inline constexpr const char* kEventSource = "Orvane";
inline constexpr const char* kEventText = "System Error";

} // namespace qv
