/*
 * Translates item numbers to fields of the status record for reads, and to window writes and their
 * result codes for writes. ReadItem picks the field, finds its state through StateIndexOfValue and
 * leaves the choice of value and result to ByState. A write first goes through WindowWriteFor, and
 * the window's answer then through ResultOfWindowAnswer.
 */
#include "monitor/remote/service/EcomItems.h"

#include "monitor/remote/wire/DeviceCodes.h"

namespace qv::ecom {
namespace {

// The value field of items 0 to 16 (14 has none); items 0 to 8 do not follow the channel order.
constexpr int kValueOfItem[17] = {
    5,          0,           1,          2,  3,         4,         6, 8, 7, kValueInput0, kValueInput1,
    kValueDout, kValueAlarm, kValueLamp, -1, kValueErr, kValueErrm};

std::int32_t ByState(std::int32_t state, std::int16_t value, std::int16_t* out) {
    switch (state) {
    case kStateRead:
        *out = value;
        return kResultOk;
    case kStateNotMonitored:
        *out = static_cast<std::int16_t>(0xFFFF);
        return kResultOk;
    case kStateSwitchedOff:
        *out = 0;
        return kResultSwitchedOff;
    default: // the driver call failed, or a state the monitor never sets
        *out = 0;
        return kResultFailed;
    }
}

} // namespace

std::int32_t ReadItem(const ECOM_DATA& data, int item, std::int16_t* value) {
    if (item < 0 || item >= kItemCount) {
        *value = 0;
        return kResultOutOfRange;
    }
    // Must come before the table lookup, where item 14 holds -1 and would index outside the
    // record.
    if (item == kItemPowerRequest) {
        *value = 0;
        return kResultOk;
    }
    if (item >= kItemErrBit0) {
        // Item 32 is bit 32 - 30 = 2 of ERRM, item 20 bit 20 - 17 = 3 of ERR. A bit of a word that
        // is not monitored reads 0xFFFF, not 0 or 1.
        const int word = item >= kItemErrmBit0 ? kValueErrm : kValueErr;
        const int bit = item - (item >= kItemErrmBit0 ? kItemErrmBit0 : kItemErrBit0);
        const std::int16_t bitValue =
            static_cast<std::int16_t>((static_cast<std::uint16_t>(data.value[word]) >> bit) & 1);
        return ByState(data.state[StateIndexOfValue(word)], bitValue, value);
    }
    const int field = kValueOfItem[item];
    // Item 0 uses value[5] and, through the swapped order, state[6].
    return ByState(data.state[StateIndexOfValue(field)], data.value[field], value);
}

std::optional<WindowWrite> WindowWriteFor(int item, std::int16_t value) {
    switch (item) {
    case kItemDout:
    case kItemAlarm:
    case kItemLamp:
        return WindowWrite{item, value != 0 ? 1 : 0};
    case kItemPowerRequest:
        // Going through unsigned keeps the upper half clear: -1 is passed as 65535.
        return WindowWrite{item, static_cast<std::uint16_t>(value)};
    default:
        return std::nullopt;
    }
}

std::int32_t ResultOfWindowAnswer(long answer) {
    switch (answer) {
    case 0:
        return kResultOk;
    case 3:
        return kResultSwitchedOff;
    default: // 1, and an answer the window never gives
        return kResultFailed;
    }
}

} // namespace qv::ecom
