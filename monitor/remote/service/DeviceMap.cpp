// The device map. Monitor data is reached through the data items (EcomItems.h); "LS" is the
// service's own memory, "QV" the device-memory library.
#include "monitor/remote/service/DeviceMap.h"

#include "monitor/remote/service/EcomItems.h"
#include "monitor/remote/wire/DeviceCodes.h"

namespace qv::ecom {
namespace {

using Ctx = ElementContext;
// Number of 16-bit words in "LS" and in "QV"; valid word numbers are 0 to 255. The accessors must
// test it themselves, because a run simply counts on past the last word.
constexpr std::uint32_t kMemoryWords = 256;

std::int32_t ReadItemBit(Ctx& c, int item, bool& value) {
    std::int16_t v = 0;
    const std::int32_t result = c.peer.GetItem(item, &v);
    // Only the item's lowest bit counts, so 2 reads as false. value is set even when GetItem
    // fails, so callers go by the result first, as ReadRun does.
    value = (v & 1) != 0;
    return result;
}

std::int32_t ReadItemWord(Ctx& c, int item, std::uint16_t& value) {
    std::int16_t v = 0;
    const std::int32_t result = c.peer.GetItem(item, &v);
    // The cast keeps the bit pattern of a negative item: -1 goes out as 0xFFFF.
    value = static_cast<std::uint16_t>(v);
    return result;
}

// "LS": words 0 to 255; 32-bit words n and n + 1, n up to 254, low word first.
std::int32_t LsReadBit(Ctx& c, std::uint32_t word, int bit, bool& value) {
    if (word >= kMemoryWords)
        return kResultOutOfRange;
    // bit needs no test of its own here: BitNumber reduces it modulo 16, so it is 0 to 15.
    value = (c.ls[word] >> bit) & 1;
    return kResultOk;
}
std::int32_t LsWriteBit(Ctx& c, std::uint32_t word, int bit, bool value) {
    if (word >= kMemoryWords)
        return kResultOutOfRange;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    // Sets or clears the one bit and keeps the other 15: with bit 3 the mask is 0x0008, so 0x00F0
    // becomes 0x00F8 when set.
    c.ls[word] = static_cast<std::uint16_t>(value ? c.ls[word] | mask : c.ls[word] & ~mask);
    return kResultOk;
}
std::int32_t LsReadWord(Ctx& c, std::uint32_t word, std::uint16_t& value) {
    if (word >= kMemoryWords)
        return kResultOutOfRange;
    value = c.ls[word];
    return kResultOk;
}
std::int32_t LsWriteWord(Ctx& c, std::uint32_t word, std::uint16_t value) {
    if (word >= kMemoryWords)
        return kResultOutOfRange;
    c.ls[word] = value;
    return kResultOk;
}
std::int32_t LsReadDword(Ctx& c, std::uint32_t word, std::uint32_t& value) {
    // Both halves must lie in the memory: word 254 passes with 255 as its upper half, word 255 is
    // refused.
    if (word + 1 >= kMemoryWords)
        return kResultOutOfRange;
    // With 0x5678 in word 10 and 0x1234 in word 11, reading at word 10 gives 0x12345678. The cast
    // before the shift keeps the upper half in unsigned 32-bit arithmetic.
    value = c.ls[word] | static_cast<std::uint32_t>(c.ls[word + 1]) << 16;
    return kResultOk;
}
std::int32_t LsWriteDword(Ctx& c, std::uint32_t word, std::uint32_t value) {
    if (word + 1 >= kMemoryWords)
        return kResultOutOfRange;
    c.ls[word] = static_cast<std::uint16_t>(value);
    c.ls[word + 1] = static_cast<std::uint16_t>(value >> 16);
    return kResultOk;
}

// "QV": the same ranges through the device-memory library; any failing call gives 9535.
std::int32_t QvRead(Ctx& c, std::uint32_t word, std::uint16_t& value) {
    std::uint32_t cell = 0;
    if (c.peer.DevWordRead(static_cast<int>(word), &cell) != 0)
        return kResultFailed;
    // The library fills a 32-bit cell, of which only the low 16 bits are passed on.
    value = static_cast<std::uint16_t>(cell);
    return kResultOk;
}
std::int32_t QvWrite(Ctx& c, std::uint32_t word, std::uint16_t value) {
    return c.peer.DevWordWrite(static_cast<int>(word), value) == 0 ? kResultOk : kResultFailed;
}
std::int32_t QvReadBit(Ctx& c, std::uint32_t word, int bit, bool& value) {
    std::uint16_t w = 0;
    if (word >= kMemoryWords)
        return kResultOutOfRange;
    const std::int32_t result = QvRead(c, word, w);
    value = (w >> bit) & 1;
    return result;
}
// Changes one bit by reading the whole word and writing it back. The range is tested first, so the
// library is not called for a word outside 0 to 255.
std::int32_t QvWriteBit(Ctx& c, std::uint32_t word, int bit, bool value) {
    std::uint16_t w = 0;
    if (word >= kMemoryWords)
        return kResultOutOfRange;
    // A failed read must end the write here: w would still be 0, and writing it back would clear
    // the other 15 bits.
    if (const std::int32_t result = QvRead(c, word, w); result != kResultOk)
        return result;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    return QvWrite(c, word, static_cast<std::uint16_t>(value ? w | mask : w & ~mask));
}
std::int32_t QvReadWord(Ctx& c, std::uint32_t word, std::uint16_t& value) {
    return word < kMemoryWords ? QvRead(c, word, value) : kResultOutOfRange;
}
std::int32_t QvWriteWord(Ctx& c, std::uint32_t word, std::uint16_t value) {
    return word < kMemoryWords ? QvWrite(c, word, value) : kResultOutOfRange;
}
// Joins two separate library reads, low word first. A failure of either gives the failure result,
// and value then holds nothing to rely on.
std::int32_t QvReadDword(Ctx& c, std::uint32_t word, std::uint32_t& value) {
    std::uint16_t low = 0, high = 0;
    if (word + 1 >= kMemoryWords)
        return kResultOutOfRange;
    if (const std::int32_t result = QvRead(c, word, low); result != kResultOk)
        return result;
    const std::int32_t result = QvRead(c, word + 1, high);
    value = low | static_cast<std::uint32_t>(high) << 16;
    return result;
}
std::int32_t QvWriteDword(Ctx& c, std::uint32_t word, std::uint32_t value) {
    if (word + 1 >= kMemoryWords)
        return kResultOutOfRange;
    // The upper half is written only after the lower one succeeded. If the second call fails, the
    // lower half stays written, and WriteRun does not count the element.
    if (const std::int32_t result = QvWrite(c, word, static_cast<std::uint16_t>(value)); result != kResultOk)
        return result;
    return QvWrite(c, word + 1, static_cast<std::uint16_t>(value >> 16));
}

// Read-only words of items first..last at words 0 to last - first.
template <int First, int Last> std::int32_t ItemsReadWord(Ctx& c, std::uint32_t word, std::uint16_t& value) {
    // For items 7 to 8, word 0 reads item 7, word 1 reads item 8, and word 2 is out of range.
    if (word > static_cast<std::uint32_t>(Last - First))
        return kResultOutOfRange;
    return ReadItemWord(c, First + static_cast<int>(word), value);
}
// The range is tested before the refusal, so a word that does not exist answers out of range and
// only an existing one answers read-only.
template <int First, int Last> std::int32_t ItemsWriteWord(Ctx&, std::uint32_t word, std::uint16_t) {
    return word > static_cast<std::uint32_t>(Last - First) ? kResultOutOfRange : kResultReadOnly;
}

// "FAN": this board has none; its words are an unknown device.
std::int32_t FanReadWord(Ctx&, std::uint32_t, std::uint16_t&) {
    return kResultUnknownDevice;
}
std::int32_t FanWriteWord(Ctx&, std::uint32_t, std::uint16_t) {
    return kResultUnknownDevice;
}

// "DIN": bits 0 and 1 of word 0 are the two inputs; the word reads input 0 | input 1 << 1.
std::int32_t DinReadBit(Ctx& c, std::uint32_t word, int bit, bool& value) {
    if (word != 0 || bit > 1)
        return kResultOutOfRange;
    // Bit 0 is item 9 and bit 1 is item 10, the same two items that DinReadWord joins.
    return ReadItemBit(c, 9 + bit, value);
}
std::int32_t DinWriteBit(Ctx&, std::uint32_t word, int bit, bool) {
    return word != 0 || bit > 1 ? kResultOutOfRange : kResultReadOnly;
}
std::int32_t DinReadWord(Ctx& c, std::uint32_t word, std::uint16_t& value) {
    if (word != 0)
        return kResultOutOfRange;
    std::int16_t input0 = 0, input1 = 0;
    if (const std::int32_t result = c.peer.GetItem(9, &input0); result != kResultOk)
        return result;
    const std::int32_t result = c.peer.GetItem(10, &input1);
    // Input 0 off and input 1 on gives 0 | 1 << 1 = 2; both on gives 3. This assumes each item is
    // 0 or 1, as nothing is masked here.
    value = static_cast<std::uint16_t>(input0 | input1 << 1);
    return result;
}
std::int32_t DinWriteWord(Ctx&, std::uint32_t word, std::uint16_t) {
    return word != 0 ? kResultOutOfRange : kResultReadOnly;
}

// "DOUT", "ALM", "LAMP": word 0 (or its bit 0) is the output, written through the window.
template <int Item> std::int32_t OutputReadBit(Ctx& c, std::uint32_t word, int bit, bool& value) {
    return word != 0 || bit != 0 ? kResultOutOfRange : ReadItemBit(c, Item, value);
}
template <int Item> std::int32_t OutputWriteBit(Ctx& c, std::uint32_t word, int bit, bool value) {
    // SetItem returns only once the window has answered, and its result goes into the reply
    // unchanged, so a refused or failed output write reaches the sender.
    return word != 0 || bit != 0 ? kResultOutOfRange : c.peer.SetItem(Item, value ? 1 : 0);
}
template <int Item> std::int32_t OutputReadWord(Ctx& c, std::uint32_t word, std::uint16_t& value) {
    return word != 0 ? kResultOutOfRange : ReadItemWord(c, Item, value);
}
template <int Item> std::int32_t OutputWriteWord(Ctx& c, std::uint32_t word, std::uint16_t value) {
    // The value is passed whole, not reduced to 0 or 1 as in OutputWriteBit; the cast to a signed
    // 16-bit number keeps its bits.
    return word != 0 ? kResultOutOfRange : c.peer.SetItem(Item, static_cast<std::int16_t>(value));
}

// "RST": every word reads 0; word 0 takes the power request.
std::int32_t RstReadWord(Ctx&, std::uint32_t, std::uint16_t& value) {
    value = 0;
    return kResultOk;
}
// A run of two words from word 0 hands over the first as a request, then stops at word 1 with "out
// of range" and a done count of 1.
std::int32_t RstWriteWord(Ctx& c, std::uint32_t word, std::uint16_t value) {
    return word != 0 ? kResultOutOfRange
                     : c.peer.SetItem(kItemPowerRequest, static_cast<std::int16_t>(value));
}

// "ERR", "ERRM": bits 0 to 12 of word 0 are the items' bits, the word the whole item; all
// read-only. Writing ERR bits 13 and 14 is refused as read-only too; writing those of ERRM fails.
template <int FirstBitItem> std::int32_t ErrorReadBit(Ctx& c, std::uint32_t word, int bit, bool& value) {
    // Each bit is a data item of its own, numbered upward from FirstBitItem: bit 12 reads
    // FirstBitItem + 12. The whole word comes from a different item, through ErrorReadWord.
    return word != 0 || bit > 12 ? kResultOutOfRange : ReadItemBit(c, FirstBitItem + bit, value);
}
template <int WordItem> std::int32_t ErrorReadWord(Ctx& c, std::uint32_t word, std::uint16_t& value) {
    return word != 0 ? kResultOutOfRange : ReadItemWord(c, WordItem, value);
}
std::int32_t ErrWriteBit(Ctx&, std::uint32_t word, int bit, bool) {
    // Writes accept bit numbers up to 14 before refusing, while ErrorReadBit ends at 12, so bit 13
    // reads as out of range but writes as read-only.
    return word != 0 || bit > 14 ? kResultOutOfRange : kResultReadOnly;
}
std::int32_t ErrmWriteBit(Ctx&, std::uint32_t word, int bit, bool) {
    if (word != 0 || bit > 14)
        return kResultOutOfRange;
    return bit <= 12 ? kResultReadOnly : kResultFailed;
}
std::int32_t ErrorWriteWord(Ctx&, std::uint32_t word, std::uint16_t) {
    return word != 0 ? kResultOutOfRange : kResultReadOnly;
}

// Ties a device code from the request's address to the functions that serve that device.
struct DeviceEntry {
    std::uint8_t code;
    DeviceAccessors accessors;
};

// The six slots go by position: bit, word, then 32-bit word, the read before the write in each
// pair. A null slot makes ReadRun or WriteRun answer "unsupported" before any element is touched,
// so a new device needs functions only for the kinds it offers.
constexpr DeviceEntry kDevices[] = {
    {kDeviceLs, {LsReadBit, LsWriteBit, LsReadWord, LsWriteWord, LsReadDword, LsWriteDword}},
    {kDeviceQv, {QvReadBit, QvWriteBit, QvReadWord, QvWriteWord, QvReadDword, QvWriteDword}},
    {kDeviceVlt, {nullptr, nullptr, ItemsReadWord<0, 6>, ItemsWriteWord<0, 6>, nullptr, nullptr}},
    {kDeviceFan, {nullptr, nullptr, FanReadWord, FanWriteWord, nullptr, nullptr}},
    {kDeviceTmp, {nullptr, nullptr, ItemsReadWord<7, 8>, ItemsWriteWord<7, 8>, nullptr, nullptr}},
    {kDeviceDin, {DinReadBit, DinWriteBit, DinReadWord, DinWriteWord, nullptr, nullptr}},
    {kDeviceDout,
     {OutputReadBit<kItemDout>, OutputWriteBit<kItemDout>, OutputReadWord<kItemDout>,
      OutputWriteWord<kItemDout>, nullptr, nullptr}},
    {kDeviceAlm,
     {OutputReadBit<kItemAlarm>, OutputWriteBit<kItemAlarm>, OutputReadWord<kItemAlarm>,
      OutputWriteWord<kItemAlarm>, nullptr, nullptr}},
    {kDeviceLamp,
     {OutputReadBit<kItemLamp>, OutputWriteBit<kItemLamp>, OutputReadWord<kItemLamp>,
      OutputWriteWord<kItemLamp>, nullptr, nullptr}},
    {kDeviceRst, {nullptr, nullptr, RstReadWord, RstWriteWord, nullptr, nullptr}},
    {kDeviceErr,
     {ErrorReadBit<kItemErrBit0>, ErrWriteBit, ErrorReadWord<kItemErr>, ErrorWriteWord, nullptr, nullptr}},
    {kDeviceErrm,
     {ErrorReadBit<kItemErrmBit0>, ErrmWriteBit, ErrorReadWord<kItemErrm>, ErrorWriteWord, nullptr, nullptr}},
};

} // namespace

// Searches the table from the top, so the first entry with the code wins. The pointer refers to
// the constant table and stays valid for the whole run of the program; null for an unlisted code
// makes Prepare answer "unknown device".
const DeviceAccessors* FindDevice(std::uint8_t code) {
    for (const DeviceEntry& d : kDevices) {
        if (d.code == code)
            return &d.accessors;
    }
    return nullptr;
}

} // namespace qv::ecom
