#pragma once
// The data items 0 to 42 through which the remote service reads and writes monitor data:
//
//   0 VcoreA, 1 to 5 +3.3V +5.0V +12V -5.0V -12V, 6 VcoreB, 7 CPU, 8 System temperature,
//   9 and 10 universal inputs, 11 universal output, 12 alarm output, 13 lamp output,
//   14 power-request register (reads 0), 15 ERR, 16 ERRM, 17 to 29 bits 0 to 12 of ERR,
//   30 to 42 bits 0 to 12 of ERRM.
//
// Reading goes by the item's state: read gives the value, result 0; driver call failed: 0, 9535;
// not monitored: 0xFFFF, result 0; switched off: 0, 9534. Items 11 to 14 are written through the
// monitor window; every other item is read-only.
#include "monitor/remote/service/EcomData.h"

#include <cstdint>
#include <optional>

namespace qv::ecom {

inline constexpr int kItemDout = 11;
inline constexpr int kItemAlarm = 12;
inline constexpr int kItemLamp = 13;
inline constexpr int kItemPowerRequest = 14;
inline constexpr int kItemErr = 15;
inline constexpr int kItemErrm = 16;
inline constexpr int kItemErrBit0 = 17;
inline constexpr int kItemErrmBit0 = 30;
inline constexpr int kItemCount = 43;

// GetItem on a record: the result code, the value into *value.
std::int32_t ReadItem(const ECOM_DATA& data, int item, std::int16_t* value);

// What SetItem asks the window to do (WM_ECOM_WRITE's wParam and lParam).
struct WindowWrite {
    int item;
    long value;
};
// The window write for an item, or nothing for a read-only item (result 9533). Outputs take 1
// for any value that is not 0; the power request takes the 16-bit word as it is.
std::optional<WindowWrite> WindowWriteFor(int item, std::int16_t value);

// The result code of the window's answer: 0 done, 1 driver call failed, 3 switched off.
std::int32_t ResultOfWindowAnswer(long answer);

} // namespace qv::ecom
