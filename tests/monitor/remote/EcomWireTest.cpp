// The datagram codec shared by the service and qvremote, pinned by the byte vectors.
#include "monitor/remote/wire/Datagram.h"
#include "monitor/remote/wire/DeviceAccessBody.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "monitor/remote/wire/DiscoveryBody.h"
#include "tests/monitor/remote/EcomVectors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qv::ecom {
namespace {

using qv::test::Hex;

// Checks the builders and parsers of the datagram codec against the hand-written byte strings in
// kEcomVectors, with no socket or service involved. VectorBytes fetches a request or a reply by
// name; encoding tests compare whole datagrams with it, and WithoutEcho first blanks the bytes
// that the client does not fill. Decoding runs in two steps: ParseReply checks the header and
// yields the body as a span, then ParseAccessReply or ParseDiscoveryReply reads that body. The
// span refers to the vector's bytes, so each test keeps the vector in a named variable while it
// uses the body.
std::vector<std::uint8_t> VectorBytes(const char* name, bool reply) {
    for (const auto& v : qv::test::kEcomVectors) {
        if (std::string(v.name) == name)
            return Hex(reply ? v.reply : v.request);
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so a misspelt name continues with
    // an empty vector.
    ADD_FAILURE() << "no vector " << name;
    return {};
}

// The client leaves body offsets 6 to 23 zero.
std::vector<std::uint8_t> WithoutEcho(std::vector<std::uint8_t> datagram) {
    // With an 8-byte header this clears bytes 14 to 31. It fits datagrams without a station list
    // only, since a list stands between header and body and would shift the offsets.
    std::memset(datagram.data() + kHeaderSize + kAccessEchoed, 0, kAccessEchoedSize);
    return datagram;
}

TEST(EcomWire, EncodesDeviceAccessRequestsByteForByte) {
    struct Case {
        const char* vector;
        AccessRequest request;
    };
    // An address is sent as bit, device code, then word with the low byte first: VLT word 5 is 00
    // 50 05 00 and LS bit 30 is 1E 40 00 00. The bit number may exceed 15; bit 30 counted from
    // word 0 is word 1, bit 14.
    const Case cases[] = {
        {"vlt_read_3_at_5", {kOperationRead, true, {5, kDeviceVlt, 0}, kUnitWords, 1, 3, {}}},
        {"ls_read_20_bits_from_30", {kOperationRead, true, {0, kDeviceLs, 30}, kUnitBits, 1, 20, {}}},
        {"rst_write_0101", {kOperationWrite, true, {0, kDeviceRst, 0}, kUnitWords, 1, 1, {0x01, 0x01}}},
        {"dout_write_2", {kOperationWrite, true, {0, kDeviceDout, 0}, kUnitWords, 1, 1, {0x02, 0x00}}},
        {"check", {kOperationCheck, true, {0, kDeviceVlt, 0}, kUnitWords, 1, 0, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vector);
        // Comparing the whole datagram also covers the body length in the header: 0x28 for a read
        // or check, 0x2A for a write that carries one word.
        EXPECT_EQ(BuildRequest(0, {}, BuildAccessBody(c.request)), WithoutEcho(VectorBytes(c.vector, false)));
    }
}

TEST(EcomWire, EncodesDiscoveryWithAndWithoutList) {
    EXPECT_EQ(BuildRequest(0, {}, BuildDiscoveryBody()), VectorBytes("find", false));
    const std::uint32_t list[] = {0, 0x7F00000A};
    // The two options combine to 05 in the third header byte. The list count and entries go out
    // high byte first, unlike the words of an access body, and the body length stays 5 because it
    // leaves the list out.
    EXPECT_EQ(BuildRequest(kOptionList | kOptionFirstListedReplies, list, BuildDiscoveryBody()),
              VectorBytes("find_listed_first", false));
}

TEST(EcomWire, DecodesReadReplyOfVltWithItsFailingThirdWord) {
    Header header;
    std::span<const std::uint8_t> body;
    const auto bytes = VectorBytes("vlt_read_3_at_5", true);
    ASSERT_TRUE(ParseReply(bytes, header, body));
    EXPECT_EQ(header.bodyLength, 47u);
    AccessReply reply;
    ASSERT_TRUE(ParseAccessReply(body, reply));
    // The length counts from its own field to the end of the body: 16 fixed bytes, 4 of data and 3
    // closing zeros make 23. The 24 body bytes before it bring the header's figure to 47.
    EXPECT_EQ(reply.length, 23u);
    EXPECT_EQ(reply.result, kResultOutOfRange);
    // A read that fails part way keeps what it got: two words were read, the third was out of
    // range, and the reply carries both the error and the two words.
    EXPECT_EQ(reply.countDone, 2);
    EXPECT_EQ(reply.address.device, kDeviceVlt);
    EXPECT_EQ(reply.address.word, 5);
    ASSERT_EQ(reply.data.size(), 4u);
    // 20 D1 is 0xD120, or 53536 as a plain int; the cast to 16 bits turns it into -12000. The next
    // word, 1500, is positive and needs no cast.
    EXPECT_EQ(static_cast<std::int16_t>(reply.data[0] | reply.data[1] << 8), -12000);
    EXPECT_EQ(reply.data[2] | reply.data[3] << 8, 1500);
}

TEST(EcomWire, DecodesWriteCheckAndDiscoveryReplies) {
    Header header;
    std::span<const std::uint8_t> body;
    AccessReply reply;
    const auto write = VectorBytes("rst_write_0101", true);
    ASSERT_TRUE(ParseReply(write, header, body));
    ASSERT_TRUE(ParseAccessReply(body, reply));
    // 16 is the fixed part alone: a write reply has neither data nor closing zeros.
    EXPECT_EQ(reply.length, 16u);
    EXPECT_EQ(reply.countDone, 1);
    EXPECT_TRUE(reply.data.empty());

    const auto unknown = VectorBytes("unknown_operation", true);
    ASSERT_TRUE(ParseReply(unknown, header, body));
    ASSERT_TRUE(ParseAccessReply(body, reply));
    // 8 bytes hold just the length and the result, so the parser must accept a reply that ends
    // before the address and the count.
    EXPECT_EQ(reply.length, 8u);
    EXPECT_EQ(reply.result, kResultUnknownOperation);

    const auto find = VectorBytes("find", true);
    ASSERT_TRUE(ParseReply(find, header, body));
    // Starts at 1 so that the 0 checked below must come from the reply and not from the initial
    // value.
    std::uint32_t address = 1;
    ASSERT_TRUE(ParseDiscoveryReply(body, address));
    EXPECT_EQ(address, 0u);
}

TEST(EcomWire, RefusesRepliesThatClaimMoreThanTheyCarry) {
    Header header;
    std::span<const std::uint8_t> body;
    auto bytes = VectorBytes("vlt_read_3_at_5", true);
    bytes.pop_back(); // the header still claims 47 body bytes
    EXPECT_FALSE(ParseReply(bytes, header, body));

    auto longer = VectorBytes("vlt_read_3_at_5", true);
    // Turns the length from 23 into 64 while the header stays correct. ParseReply therefore still
    // succeeds, and the second parser has to catch the excess itself.
    longer[kHeaderSize + kAccessLength] = 0x40; // length field past the body
    ASSERT_TRUE(ParseReply(longer, header, body));
    AccessReply reply;
    EXPECT_FALSE(ParseAccessReply(body, reply));

    const auto request = VectorBytes("find", false); // type 0x42 is no reply
    EXPECT_FALSE(ParseReply(request, header, body));
}

TEST(EcomWire, ParsesRequestHeadersAndLists) {
    struct Case {
        const char* hex;
        RequestCheck check;
    };
    // The limits are tested before the bytes present: 0x101 entries is ListTooLong and 0x801 body
    // bytes is BodyTooLong, though both datagrams are far shorter. 0x100 entries is an allowed
    // count, so that case fails as ListPastEnd, as does a count field cut to three bytes.
    const Case cases[] = {
        {"42000000 00000000", RequestCheck::TooShort},
        {"43000000 00000001 1C", RequestCheck::NotRequest},
        {"42400000 00000001 1C", RequestCheck::ReservedFlags},
        {"42800000 00000001 1C", RequestCheck::ReservedFlags},
        {"423F0000 00000001 1C", RequestCheck::Ok}, // other flag bits are not interpreted
        {"42000100 00000001 00000101 1C", RequestCheck::ListTooLong},
        {"42000100 00000001 00000100 1C", RequestCheck::ListPastEnd},
        {"42000100 00000001 000000", RequestCheck::ListPastEnd},
        {"42000100 00000001 00000001 7F000001 1C", RequestCheck::Ok},
        {"42000000 00000801 1C", RequestCheck::BodyTooLong},
        {"42000000 00000002 1C", RequestCheck::BodyPastEnd},
        {"42000000 00000001 1C FFFF", RequestCheck::Ok}, // bytes after the body are not looked at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const auto bytes = Hex(c.hex);
        RequestView view;
        EXPECT_EQ(ParseRequest(bytes, view), c.check);
        if (c.check == RequestCheck::Ok) {
            // Each accepted case declares one body byte, so a size of 1 also shows that a list
            // before the body and extra bytes after it are kept out.
            EXPECT_EQ(view.body.size(), 1u);
        }
    }
    RequestView view;
    const auto listed = Hex("42000100 00000001 00000002 7F000001 C0A8000A 1C");
    ASSERT_EQ(ParseRequest(listed, view), RequestCheck::Ok);
    EXPECT_EQ(view.ListCount(), 2u);
    // Entries are numbered from 0, so this is the second one, read high byte first.
    EXPECT_EQ(view.ListEntry(1), 0xC0A8000Au);
    EXPECT_TRUE(view.Lists(0x7F000001));
    EXPECT_FALSE(view.Lists(0x7F000002));
}

TEST(EcomWire, AccessKindsAndDataSizes) {
    struct Case {
        std::uint8_t unit, type;
        AccessKind kind;
    };
    // Bits are served with type 1 only. For words the type selects 16-bit or 32-bit access, and
    // types 0 and 8 mark both ends of the accepted range.
    const Case cases[] = {
        {0, 1, AccessKind::Bits},        {0, 2, AccessKind::Unsupported}, {1, 1, AccessKind::Words},
        {1, 3, AccessKind::Words},       {1, 5, AccessKind::Words},       {1, 6, AccessKind::Words},
        {1, 7, AccessKind::Words},       {1, 2, AccessKind::Dwords},      {1, 4, AccessKind::Dwords},
        {1, 0, AccessKind::Unsupported}, {1, 8, AccessKind::Unsupported}, {2, 1, AccessKind::Unsupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccessKindOf(c.unit, c.type), c.kind) << int(c.unit) << "," << int(c.type);
    // Bits are packed into whole 16-bit words: 17 bits need two words, so 4 bytes, while 16 bits
    // fit in one.
    EXPECT_EQ(DataBytes(AccessKind::Bits, 17), 4u);
    EXPECT_EQ(DataBytes(AccessKind::Bits, 16), 2u);
    EXPECT_EQ(DataBytes(AccessKind::Words, 3), 6u);
    EXPECT_EQ(DataBytes(AccessKind::Dwords, 5), 8u); // 5 words: 2 pairs
}

TEST(EcomWire, DeviceSymbolsBothWays) {
    for (const DeviceName& d : kDeviceNames) {
        EXPECT_EQ(DeviceCode(d.symbol), d.code);
        EXPECT_STREQ(DeviceSymbol(d.code), d.symbol);
    }
    // Lower case must match as well, but only a complete symbol counts: "ER" is refused although
    // it begins this one.
    EXPECT_EQ(DeviceCode("errm"), kDeviceErrm);
    EXPECT_FALSE(DeviceCode("ER"));
    // An unknown code gives a null pointer and not an empty string, so callers must check before
    // they print it.
    EXPECT_EQ(DeviceSymbol(0x41), nullptr);
}

} // namespace
} // namespace qv::ecom
