#pragma once
// ECOM_DATA: the status record the monitor window fills once a poll and hands to the remote
// service, which serves it and never reads the driver itself. 96 bytes: sixteen 16-bit values,
// then sixteen 32-bit states. The two arrays list their fields in different orders: VcoreB's
// state comes before VcoreA's.
#include <cstdint>

struct ECOM_DATA {
    std::int16_t value[16];
    std::int32_t state[16];
};
static_assert(sizeof(ECOM_DATA) == 96, "the record handed to the remote service is 96 bytes");

namespace qv::ecom {

// value[]: channels 0 to 8 at their channel numbers, then these.
inline constexpr int kValueInput0 = 9;
inline constexpr int kValueInput1 = 10;
inline constexpr int kValueDout = 11;
inline constexpr int kValueAlarm = 12;
inline constexpr int kValueLamp = 13;
inline constexpr int kValueErr = 14;
inline constexpr int kValueErrm = 15;

// state[]: channels 0, 1, 2, 3, 4, 6, 5, 7, 8, then the other seven fields in the order of value[].
constexpr int StateIndexOfValue(int valueIndex) {
    return valueIndex == 5 ? 6 : valueIndex == 6 ? 5 : valueIndex;
}

// What a state says of its value.
inline constexpr std::int32_t kStateRead = 0;
inline constexpr std::int32_t kStateCallFailed = 1;
inline constexpr std::int32_t kStateNotMonitored = 2;
inline constexpr std::int32_t kStateSwitchedOff = 3;

} // namespace qv::ecom
