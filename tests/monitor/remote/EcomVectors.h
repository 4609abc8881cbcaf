#pragma once
// Byte-exact datagrams of the remote protocol, written out by hand from the protocol's own
// examples. The codec tests, the handler tests, the qvremote tests and the fuzz target's seeds all
// use these, so the encoder and the decoder cannot share a fault unseen.
//
// Snapshot for the replies below (FakeEcomPeer with every state "read"): -12V (value[4]) = -12000,
// VcoreB (value[6]) = 1500; LS word 1 = 0xC000, word 2 = 0x0005; the window answers 0.
#include <cstdint>
#include <string_view>
#include <vector>

namespace qv::test {

// "42 00" -> {0x42, 0x00}; blanks are ignored.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    int high = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

// The 18 bytes of body offsets 6 to 23, echoed by every reply.
#define QV_ECHO "A1A2A3A4A5A6A7A8A9 AAABACADAEAFB0B1B2"

struct EcomVector {
    const char* name;
    const char* request;
    const char* reply; // "" when the service sends none
};

inline constexpr EcomVector kEcomVectors[] = {
    // VLT word 5, 3 words: items 5 (-12V) and 6 (VcoreB), then word 7 is out of range.
    {"vlt_read_3_at_5",
     "42000000 00000028  07 0000 01 0500 " QV_ECHO " 00000000 00000000  00500500 01 01 0300",
     "62000000 0000002F  07 0000 00 0000 " QV_ECHO
     " 17000000 27250000  00500500 01 01 0200  20D1 DC05  000000"},
    // LS, 20 bits from bit 30 of word 0: the first is word 1, bit 14.
    {"ls_read_20_bits_from_30",
     "42000000 00000028  07 0000 01 0500 " QV_ECHO " 00000000 00000000  1E400000 00 01 1400",
     "62000000 0000002F  07 0000 00 0000 " QV_ECHO
     " 17000000 00000000  1E400000 00 01 1400  1700 0000  000000"},
    // RST word 0 := 0x0101, a forced shutdown request.
    {"rst_write_0101",
     "42000000 0000002A  07 0000 01 0600 " QV_ECHO " 00000000 00000000  00600000 01 01 0100  0101",
     "62000000 00000028  07 0000 00 0000 " QV_ECHO " 10000000 00000000  00600000 01 01 0100"},
    // DOUT word 0 := 2, switched on.
    {"dout_write_2",
     "42000000 0000002A  07 0000 01 0600 " QV_ECHO " 00000000 00000000  00580000 01 01 0100  0200",
     "62000000 00000028  07 0000 00 0000 " QV_ECHO " 10000000 00000000  00580000 01 01 0100"},
    // FAN words: no such device on this board.
    {"fan_read_words",
     "42000000 00000028  07 0000 01 0500 " QV_ECHO " 00000000 00000000  00520000 01 01 0100",
     "62000000 0000002B  07 0000 00 0000 " QV_ECHO " 13000000 25250000  00520000 01 01 0000  000000"},
    // FAN bits: that access kind is not served.
    {"fan_read_bits", "42000000 00000028  07 0000 01 0500 " QV_ECHO " 00000000 00000000  00520000 00 01 0100",
     "62000000 0000002B  07 0000 00 0000 " QV_ECHO " 13000000 3C250000  00520000 00 01 0000  000000"},
    // Check: length and result only.
    {"check", "42000000 00000028  07 0000 01 0D00 " QV_ECHO " 00000000 00000000  00500000 01 01 0000",
     "62000000 00000020  07 0000 00 0000 " QV_ECHO " 08000000 00000000"},
    // An operation the service does not know.
    {"unknown_operation",
     "42000000 00000028  07 0000 01 0900 " QV_ECHO " 00000000 00000000  00500000 01 01 0000",
     "62000000 00000020  07 0000 00 0000 " QV_ECHO " 08000000 3B250000"},
    // Discovery with the interface automatic: the address field is 0.0.0.0.
    {"find", "42000000 00000005  1C 46696E64", "62000000 0000000D  1C 46696E64204950 00 00000000"},
    // Discovery through a list naming this station (automatic: 0.0.0.0) first, only it replies.
    {"find_listed_first", "42000500 00000005  00000002 00000000 7F00000A  1C 46696E64",
     "62000000 0000000D  1C 46696E64204950 00 00000000"},
    // Dropped without a reply: 8 bytes, type 0x43, flag bit 6.
    {"eight_bytes", "42000000 00000000", ""},
    {"type_43", "43000000 00000005  1C 46696E64", ""},
    {"flag_40", "42400000 00000005  1C 46696E64", ""},
    // A list of 257 entries is never read.
    {"list_257", "42000100 00000005  00000101 00000000", ""},
    // The body runs past the bytes received.
    {"body_past_end", "42000000 00000006  1C 46696E64", ""},
};

#undef QV_ECHO

} // namespace qv::test
