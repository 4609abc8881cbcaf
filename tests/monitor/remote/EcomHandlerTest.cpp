// The remote service's request handler: checks, reply gate and delay, discovery, command 7 over
// the whole device map.
#include "monitor/remote/service/EcomHandler.h"
#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "monitor/remote/wire/DiscoveryBody.h"
#include "tests/monitor/remote/EcomVectors.h"
#include "tests/monitor/remote/FakeEcomPeer.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::ecom {
namespace {

using qv::test::FakeEcomPeer;
using qv::test::Hex;

// Addresses are plain numbers with the first part in the top byte.
constexpr std::uint32_t kSender = 0x7F00000A; // 127.0.0.10

class EcomHandlerTest : public ::testing::Test {
protected:
    EcomHandlerTest() {
        peer.data.value[4] = -12000;
        peer.data.value[6] = 1500;
    }

    // Builds a new handler and sets two words of its LS memory, leaving the others zero. The peer
    // is not replaced: what it recorded in an earlier round remains, so tests that count its calls
    // in a loop clear it themselves. The handler is null until this has run, so a test calls it
    // before Access.
    EcomHandler& Make(const EcomSettings& settings = {}) {
        handler = std::make_unique<EcomHandler>(settings, peer);
        handler->Ls()[1] = 0xC000;
        handler->Ls()[2] = 0x0005;
        return *handler;
    }

    // One command-7 request; the reply's access reply (result code, count done, data).
    AccessReply Access(const AccessRequest& request, Handled expected = Handled::Reply) {
        const auto datagram = BuildRequest(0, {}, BuildAccessBody(request));
        EXPECT_EQ(handler->Handle(datagram, kSender), expected);
        AccessReply reply;
        // Without a reply there is nothing to parse; the caller gets an untouched AccessReply and
        // should not look at it.
        if (expected != Handled::Reply)
            return reply;
        Header header;
        std::span<const std::uint8_t> body;
        EXPECT_TRUE(ParseReply(handler->Reply(), header, body));
        EXPECT_TRUE(ParseAccessReply(body, reply));
        m_lastBody.assign(body.begin(), body.end());
        return reply;
    }

    // The count is in words or bits according to the unit. It stays in words for the wider data
    // types as well, so one double word is asked for with count 2.
    static AccessRequest Read(std::uint8_t device, std::uint16_t word, std::uint16_t count,
                              std::uint8_t unit = kUnitWords, std::uint8_t type = 1, std::uint8_t bit = 0) {
        return AccessRequest{kOperationRead, true, {word, device, bit}, unit, type, count, {}};
    }
    // The count defaults to the number of words given. Bit writes pass their own, since one word
    // can carry up to 16 bits, and a count larger than the data makes a short request.
    static AccessRequest Write(std::uint8_t device, std::uint16_t word, std::vector<std::uint16_t> words,
                               std::uint8_t unit = kUnitWords, std::uint8_t type = 1, std::uint8_t bit = 0,
                               int count = -1) {
        AccessRequest r{kOperationWrite,
                        true,
                        {word, device, bit},
                        unit,
                        type,
                        static_cast<std::uint16_t>(count >= 0 ? count : int(words.size())),
                        {}};
        // Low byte first: 0x1234 is sent as 34 12.
        for (std::uint16_t w : words) {
            r.data.push_back(static_cast<std::uint8_t>(w));
            r.data.push_back(static_cast<std::uint8_t>(w >> 8));
        }
        return r;
    }

    // Declared before the handler and so destroyed after it, because the handler is built on a
    // reference to it.
    FakeEcomPeer peer;
    std::unique_ptr<EcomHandler> handler;
    std::vector<std::uint8_t> m_lastBody;
};

TEST_F(EcomHandlerTest, AnswersEveryVectorByteForByte) {
    for (const auto& v : qv::test::kEcomVectors) {
        SCOPED_TRACE(v.name);
        // A new handler for each vector, so that a write to LS memory in one vector cannot change
        // the reply to the next.
        Make();
        const Handled handled = handler->Handle(Hex(v.request), kSender);
        const auto expected = Hex(v.reply);
        // An empty reply in the vector means that nothing is sent. Dropped and Silent are both
        // accepted for it.
        if (expected.empty()) {
            EXPECT_NE(handled, Handled::Reply);
            continue;
        }
        ASSERT_EQ(handled, Handled::Reply);
        EXPECT_EQ(std::vector<std::uint8_t>(handler->Reply().begin(), handler->Reply().end()), expected);
    }
}

TEST_F(EcomHandlerTest, WritesReachTheWindowWithTheirValues) {
    struct Case {
        const char* vector;
        int item;
        long value;
    };
    for (const Case& c :
         {Case{"rst_write_0101", kItemPowerRequest, 0x0101}, Case{"dout_write_2", kItemDout, 1}}) {
        SCOPED_TRACE(c.vector);
        peer.writes.clear();
        Make();
        for (const auto& v : qv::test::kEcomVectors) {
            if (std::string(v.name) == c.vector)
                handler->Handle(Hex(v.request), kSender);
        }
        // Exactly one write is expected. This also catches a vector name that is not in the table,
        // since then no request is sent at all.
        ASSERT_EQ(peer.writes.size(), 1u);
        EXPECT_EQ(peer.writes[0].item, c.item);
        EXPECT_EQ(peer.writes[0].value, c.value);
    }
}

TEST_F(EcomHandlerTest, ServerFilterAdmitsOnlyTheTwoServers) {
    EcomSettings settings;
    settings.filter = true;
    settings.server1 = 0xC0A8000A; // 192.168.0.10
    settings.server2 = 0x7F00000B; // 127.0.0.11
    Make(settings);
    const auto find = BuildRequest(0, {}, BuildDiscoveryBody());
    // The request itself is in order, as the next two lines show; the sender's address alone
    // decides.
    EXPECT_EQ(handler->Handle(find, 0xC0A8000B), Handled::Dropped);
    EXPECT_EQ(handler->Handle(find, 0xC0A8000A), Handled::Reply);
    EXPECT_EQ(handler->Handle(find, 0x7F00000B), Handled::Reply);
    // The two servers stay set but no longer matter. Settings are handed over at construction,
    // hence the second Make.
    settings.filter = false;
    Make(settings);
    EXPECT_EQ(handler->Handle(find, 0xC0A8000B), Handled::Reply);
}

TEST_F(EcomHandlerTest, DestinationListAndReplyGate) {
    constexpr std::uint32_t self = 0x7F000001, other = 0x7F000002;
    struct Case {
        const char* what;
        std::uint8_t options;
        std::vector<std::uint32_t> list;
        Handled read; // a read asking for a reply
        bool written; // a write to ALM is carried out
    };
    // A plain list must contain the handler's own address, an excluding list must not. The option
    // that lets the first listed reply counts only together with a plain list: another listed
    // address still carries out writes but stays silent.
    const Case cases[] = {
        {"no list", 0, {}, Handled::Reply, true},
        {"listed", kOptionList, {other, self}, Handled::Reply, true},
        {"not listed", kOptionList, {other}, Handled::Dropped, false},
        {"empty list", kOptionList, {}, Handled::Dropped, false},
        {"excluded", kOptionList | kOptionListExcludes, {self}, Handled::Dropped, false},
        {"not excluded", kOptionList | kOptionListExcludes, {other}, Handled::Reply, true},
        {"first listed replies",
         kOptionList | kOptionFirstListedReplies,
         {self, other},
         Handled::Reply,
         true},
        {"listed second: acts silently",
         kOptionList | kOptionFirstListedReplies,
         {other, self},
         Handled::Silent,
         true},
        {"bit 2 without a list", kOptionFirstListedReplies, {}, Handled::Reply, true},
        {"bit 2 with an excluding list",
         kOptionList | kOptionListExcludes | kOptionFirstListedReplies,
         {other},
         Handled::Reply,
         true},
    };
    EcomSettings settings;
    // This is the address the handler looks for in the list.
    settings.interfaceAddress = self;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(settings);
        peer.itemReads = 0;
        const auto read = BuildRequest(c.options, c.list, BuildAccessBody(Read(kDeviceVlt, 0, 1)));
        EXPECT_EQ(handler->Handle(read, kSender), c.read);
        // Silent and Dropped both leave the count at zero: the values are fetched only when
        // somebody will receive them.
        EXPECT_EQ(peer.itemReads, c.read == Handled::Reply ? 1 : 0) << "a read nobody sees is not made";
        peer.writes.clear();
        const auto write = BuildRequest(c.options, c.list, BuildAccessBody(Write(kDeviceAlm, 0, {1})));
        // The answer is not compared here, because for the address listed second the write happens
        // without one; the peer's record shows what was done.
        handler->Handle(write, kSender);
        EXPECT_EQ(peer.writes.size(), c.written ? 1u : 0u);
    }
}

TEST_F(EcomHandlerTest, ReplyRequestedZero) {
    Make();
    AccessRequest read = Read(kDeviceVlt, 0, 3);
    // Here the request itself asks for no reply, without any list. The effect is the same: the
    // read is skipped, the write below is carried out.
    read.replyRequested = false;
    Access(read, Handled::Silent);
    EXPECT_EQ(peer.itemReads, 0);
    AccessRequest write = Write(kDeviceAlm, 0, {1});
    write.replyRequested = false;
    Access(write, Handled::Silent);
    ASSERT_EQ(peer.writes.size(), 1u);
    EXPECT_EQ(peer.writes[0].item, kItemAlarm);
    // A check with count 0 has no data and no effect on the peer; without a wish for a reply it
    // ends silently too.
    AccessRequest check{kOperationCheck, false, {0, kDeviceVlt, 0}, kUnitWords, 1, 0, {}};
    Access(check, Handled::Silent);
}

TEST_F(EcomHandlerTest, ReplyDelayIsTheInterfacesLastNumberUpTo127) {
    struct Case {
        std::uint32_t interfaceAddress;
        std::uint8_t options;
        int delay;
    };
    // The delay is the low seven bits of the address: 0x85 is 133 and leaves 5, 0x7F stays 127.
    // Without the option, or with no interface address set, it is 0.
    const Case cases[] = {{0x0A000085, kOptionDelayReply, 5},
                          {0x0A00007F, kOptionDelayReply, 127},
                          {0x0A000085, 0, 0},
                          {0, kOptionDelayReply, 0}};
    for (const Case& c : cases) {
        EcomSettings settings;
        settings.interfaceAddress = c.interfaceAddress;
        Make(settings);
        ASSERT_EQ(handler->Handle(BuildRequest(c.options, {}, BuildDiscoveryBody()), kSender),
                  Handled::Reply);
        EXPECT_EQ(handler->ReplyDelayMs(), c.delay);
    }
}

TEST_F(EcomHandlerTest, DiscoveryGivesTheConfiguredInterface) {
    EcomSettings settings;
    settings.interfaceAddress = 0xC0A80005;
    Make(settings);
    ASSERT_EQ(handler->Handle(BuildRequest(0, {}, BuildDiscoveryBody()), kSender), Handled::Reply);
    Header header;
    std::span<const std::uint8_t> body;
    ASSERT_TRUE(ParseReply(handler->Reply(), header, body));
    std::uint32_t address = 0;
    ASSERT_TRUE(ParseDiscoveryReply(body, address));
    EXPECT_EQ(address, 0xC0A80005u);
    // The second number is the length of what follows, five bytes here and four in the next
    // request. Both bodies are wrong for discovery and get no answer, but they are Silent, not
    // Dropped as a refused sender is.
    EXPECT_EQ(handler->Handle(Hex("42000000 00000005 1C 46696E63"), kSender), Handled::Silent); // "Finc"
    EXPECT_EQ(handler->Handle(Hex("42000000 00000004 1C 46696E"), kSender), Handled::Silent);   // cut short
}

TEST_F(EcomHandlerTest, ItemStatesDecideWhatAReadGives) {
    struct Case {
        std::int32_t state;
        std::uint16_t value;
        std::int32_t result;
    };
    // +3.3V: VLT word 1 is item 1, channel 0 (value[0], state[0]).
    const Case cases[] = {{kStateRead, 3300, kResultOk},
                          {kStateCallFailed, 0, kResultFailed},
                          {kStateNotMonitored, 0xFFFF, kResultOk},
                          {kStateSwitchedOff, 0, kResultSwitchedOff}};
    for (const Case& c : cases) {
        Make();
        // A real value is present in each round, so 0xFFFF or a missing value can come from the
        // state alone.
        peer.data.value[0] = 3300;
        peer.data.state[0] = c.state;
        const AccessReply reply = Access(Read(kDeviceVlt, 1, 1));
        EXPECT_EQ(reply.result, c.result);
        if (c.result == kResultOk) {
            // The size is asserted first, because loading a word from an empty reply would read
            // past its end.
            ASSERT_EQ(reply.data.size(), 2u);
            EXPECT_EQ(LoadLE16(reply.data.data()), c.value);
        } else {
            EXPECT_EQ(reply.countDone, 0);
        }
    }
}

TEST_F(EcomHandlerTest, VcoreStatesAreCrossedInTheRecord) {
    Make();
    peer.data.value[5] = 1200; // VcoreA, item 0 / VLT word 0, state[6]
    peer.data.value[6] = 1500; // VcoreB, item 6 / VLT word 6, state[5]
    // Setting state[6] must stop word 0 and leave word 6 readable, although word 6 takes its value
    // from value[6]. The second half of the test does the reverse with state[5].
    peer.data.state[6] = kStateSwitchedOff;
    EXPECT_EQ(Access(Read(kDeviceVlt, 0, 1)).result, kResultSwitchedOff);
    EXPECT_EQ(Access(Read(kDeviceVlt, 6, 1)).result, kResultOk);
    peer.data.state[6] = kStateRead;
    peer.data.state[5] = kStateCallFailed;
    EXPECT_EQ(Access(Read(kDeviceVlt, 0, 1)).result, kResultOk);
    EXPECT_EQ(Access(Read(kDeviceVlt, 6, 1)).result, kResultFailed);
}

// One element of every device and access kind: the result code.
TEST_F(EcomHandlerTest, DeviceMapResults) {
    struct Case {
        const char* what;
        AccessRequest request;
        std::int32_t result;
    };
    // The order of the checks shows in the results. A write to VLT word 6 is read-only but to word
    // 7 out of range, so the range is judged first. A double word needs both of its words inside:
    // LS 254 fits, 255 would reach 256. Limits can differ by direction: RST reads at word 999 but
    // refuses a write to word 1, and ERR refuses to read bit 13 while a write to bit 14 is still
    // read-only.
    const Case cases[] = {
        {"LS word 255", Read(kDeviceLs, 255, 1), kResultOk},
        {"LS word 256", Read(kDeviceLs, 256, 1), kResultOutOfRange},
        {"LS dword 254", Read(kDeviceLs, 254, 2, kUnitWords, 2), kResultOk},
        {"LS dword 255", Read(kDeviceLs, 255, 2, kUnitWords, 4), kResultOutOfRange},
        {"LS bit of word 255", Read(kDeviceLs, 255, 1, kUnitBits, 1, 15), kResultOk},
        {"QV word 255", Read(kDeviceQv, 255, 1), kResultOk},
        {"QV word 256", Read(kDeviceQv, 256, 1), kResultOutOfRange},
        {"VLT word 6", Read(kDeviceVlt, 6, 1), kResultOk},
        {"VLT word 7", Read(kDeviceVlt, 7, 1), kResultOutOfRange},
        {"VLT write word 6", Write(kDeviceVlt, 6, {1}), kResultReadOnly},
        {"VLT write word 7", Write(kDeviceVlt, 7, {1}), kResultOutOfRange},
        {"VLT bits", Read(kDeviceVlt, 0, 1, kUnitBits), kResultUnsupported},
        {"VLT dwords", Read(kDeviceVlt, 0, 2, kUnitWords, 2), kResultUnsupported},
        {"FAN words", Read(kDeviceFan, 0, 1), kResultUnknownDevice},
        {"FAN write words", Write(kDeviceFan, 0, {1}), kResultUnknownDevice},
        {"FAN bits", Read(kDeviceFan, 0, 1, kUnitBits), kResultUnsupported},
        {"TMP word 1", Read(kDeviceTmp, 1, 1), kResultOk},
        {"TMP word 2", Read(kDeviceTmp, 2, 1), kResultOutOfRange},
        {"TMP write", Write(kDeviceTmp, 0, {1}), kResultReadOnly},
        {"DIN bit 1", Read(kDeviceDin, 0, 1, kUnitBits, 1, 1), kResultOk},
        {"DIN bit 2", Read(kDeviceDin, 0, 1, kUnitBits, 1, 2), kResultOutOfRange},
        {"DIN write bit 1", Write(kDeviceDin, 0, {1}, kUnitBits, 1, 1, 1), kResultReadOnly},
        {"DIN word 1", Read(kDeviceDin, 1, 1), kResultOutOfRange},
        {"DIN write word", Write(kDeviceDin, 0, {1}), kResultReadOnly},
        {"DOUT bit 1", Read(kDeviceDout, 0, 1, kUnitBits, 1, 1), kResultOutOfRange},
        {"ALM word 1", Read(kDeviceAlm, 1, 1), kResultOutOfRange},
        {"LAMP write bit 0", Write(kDeviceLamp, 0, {1}, kUnitBits, 1, 0, 1), kResultOk},
        {"LAMP dwords", Read(kDeviceLamp, 0, 2, kUnitWords, 4), kResultUnsupported},
        {"RST word 999", Read(kDeviceRst, 999, 1), kResultOk},
        {"RST write word 1", Write(kDeviceRst, 1, {1}), kResultOutOfRange},
        {"RST bits", Read(kDeviceRst, 0, 1, kUnitBits), kResultUnsupported},
        {"ERR bit 12", Read(kDeviceErr, 0, 1, kUnitBits, 1, 12), kResultOk},
        {"ERR bit 13", Read(kDeviceErr, 0, 1, kUnitBits, 1, 13), kResultOutOfRange},
        {"ERR write bit 14", Write(kDeviceErr, 0, {0xFFFF}, kUnitBits, 1, 14, 1), kResultReadOnly},
        {"ERR write bit 15", Write(kDeviceErr, 0, {0xFFFF}, kUnitBits, 1, 15, 1), kResultOutOfRange},
        {"ERR write word", Write(kDeviceErr, 0, {1}), kResultReadOnly},
        {"ERRM write bit 12", Write(kDeviceErrm, 0, {0xFFFF}, kUnitBits, 1, 12, 1), kResultReadOnly},
        {"ERRM write bit 13", Write(kDeviceErrm, 0, {0xFFFF}, kUnitBits, 1, 13, 1), kResultFailed},
        {"ERRM write bit 14", Write(kDeviceErrm, 0, {0xFFFF}, kUnitBits, 1, 14, 1), kResultFailed},
        {"ERRM word 1", Read(kDeviceErrm, 1, 1), kResultOutOfRange},
        {"device 0x41", Read(0x41, 0, 1), kResultUnknownDevice},
        {"data type 8", Read(kDeviceLs, 0, 1, kUnitWords, 8), kResultUnsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new handler for each case, so the order of the table does not matter for LS memory.
        Make();
        EXPECT_EQ(Access(c.request).result, c.result);
    }
}

TEST_F(EcomHandlerTest, LsMemoryInEveryWidth) {
    Make();
    // Leaves 0x1234, 0x5678 and 0x9ABC in words 10 to 12, which the following steps build on.
    EXPECT_EQ(Access(Write(kDeviceLs, 10, {0x1234, 0x5678, 0x9ABC})).countDone, 3);
    EXPECT_EQ(handler->Ls()[11], 0x5678);
    AccessReply dwords = Access(Read(kDeviceLs, 10, 3, kUnitWords, 2)); // 3 words: one pair
    // The third word has no partner and is left out; the count done is in words, so it is 2 and
    // not 1.
    EXPECT_EQ(dwords.countDone, 2);
    ASSERT_EQ(dwords.data.size(), 4u);
    // The lower address holds the low half: 0x5678 from word 11 goes on top of 0x1234 from word
    // 10.
    EXPECT_EQ(LoadLE32(dwords.data.data()), 0x56781234u);
    // Bits 3 to 5 of word 12 cleared, from a bit run that starts in word 11.
    AccessReply bits = Access(Write(kDeviceLs, 11, {0}, kUnitBits, 1, 19, 3));
    EXPECT_EQ(bits.result, kResultOk);
    // 0x9ABC ends in 1011 1100; without bits 3 to 5 that is 1000 0100, so 0x9A84. The rest of the
    // word must survive.
    EXPECT_EQ(handler->Ls()[12], 0x9A84);
    Access(Write(kDeviceLs, 0, {0x0001, 0x0000}, kUnitWords, 4, 0, 2)); // one pair, low word 1, high 0
    EXPECT_EQ(handler->Ls()[0], 1);
}

TEST_F(EcomHandlerTest, DeviceMemoryThroughTheLibrary) {
    Make();
    // Some bits are set beforehand, so that a write of the whole word would be noticed.
    peer.devMemory[7] = 0x00F0;
    // The data word has all its bits set, but count 1 takes just one of them, for bit 1.
    EXPECT_EQ(Access(Write(kDeviceQv, 7, {0xFFFF}, kUnitBits, 1, 1, 1)).result, kResultOk);
    EXPECT_EQ(peer.devMemory[7], 0x00F2) << "read, set the bit, write back";
    EXPECT_EQ(Access(Write(kDeviceQv, 8, {0x1111, 0x2222}, kUnitWords, 2)).result, kResultOk);
    EXPECT_EQ(peer.devMemory[8], 0x1111);
    EXPECT_EQ(peer.devMemory[9], 0x2222);
    // The address is valid, so the failure can come from the peer alone. Not one word counts as
    // done.
    peer.devFails = true;
    const AccessReply failed = Access(Read(kDeviceQv, 0, 2));
    EXPECT_EQ(failed.result, kResultFailed);
    EXPECT_EQ(failed.countDone, 0);
}

TEST_F(EcomHandlerTest, DinWordTakesItsResultFromInputZeroFirst) {
    Make();
    // Input 0 is value[9] and becomes bit 0, input 1 is value[10] and becomes bit 1; together they
    // give 3.
    peer.data.value[9] = 1;
    peer.data.value[10] = 1;
    AccessReply reply = Access(Read(kDeviceDin, 0, 1));
    EXPECT_EQ(reply.result, kResultOk);
    EXPECT_EQ(LoadLE16(reply.data.data()), 3);
    // One unusable input is enough to refuse the whole word, even though input 0 is still good.
    peer.data.state[10] = kStateSwitchedOff;
    EXPECT_EQ(Access(Read(kDeviceDin, 0, 1)).result, kResultSwitchedOff);
    // Now both inputs are bad in different ways, and the state of input 0 decides the result.
    peer.data.state[9] = kStateCallFailed;
    EXPECT_EQ(Access(Read(kDeviceDin, 0, 1)).result, kResultFailed);
}

TEST_F(EcomHandlerTest, WindowAnswersBecomeResults) {
    struct Case {
        long answer;
        std::int32_t result;
    };
    // Answer 0 is success and 3 means switched off; the other two values tried, 1 and 7, become a
    // plain failure. The write counts as done only on success.
    for (const Case& c :
         {Case{0, kResultOk}, Case{1, kResultFailed}, Case{3, kResultSwitchedOff}, Case{7, kResultFailed}}) {
        Make();
        peer.windowAnswer = c.answer;
        const AccessReply reply = Access(Write(kDeviceAlm, 0, {1}));
        EXPECT_EQ(reply.result, c.result);
        EXPECT_EQ(reply.countDone, c.result == kResultOk ? 1 : 0);
    }
}

TEST_F(EcomHandlerTest, ErrorBitsReadFromTheirWords) {
    Make();
    peer.data.value[kValueErr] = 0x0008; // +12V
    peer.data.value[kValueErrm] = 0x1FFF;
    // Thirteen bits need two bytes, and the bits beyond them read as zero. The value 0x0008 is bit
    // 3, in the same place as in the source word.
    AccessReply bits = Access(Read(kDeviceErr, 0, 13, kUnitBits));
    ASSERT_EQ(bits.data.size(), 2u);
    EXPECT_EQ(LoadLE16(bits.data.data()), 0x0008);
    AccessReply mask = Access(Read(kDeviceErrm, 0, 1));
    EXPECT_EQ(LoadLE16(mask.data.data()), 0x1FFF);
}

// Neither a read nor a write may pass the reply area or the received body.
TEST_F(EcomHandlerTest, ReadsStopAtTheReplyAreaAndShortWritesWriteNothing) {
    Make();
    // RST has no word limit within this range, so it is the reply area that ends the read.
    const AccessReply rst = Access(Read(kDeviceRst, 0, 2000));
    EXPECT_EQ(rst.result, kResultOutOfRange);
    EXPECT_EQ(rst.countDone, 1014); // 2028 data bytes; the next word would pass 2029
    // The length counts 19 bytes besides the data, 2047 in all, and the whole datagram has a
    // further 24 bytes and the header in front of that.
    EXPECT_EQ(rst.length, 19u + 2028u);
    EXPECT_EQ(handler->Reply().size(), kHeaderSize + 24 + 2047);

    // Exactly as many words as fit is a complete read. The result turns to out of range only when
    // more is asked for, and even then the words that did fit are delivered.
    const AccessReply ok = Access(Read(kDeviceRst, 0, 1014));
    EXPECT_EQ(ok.result, kResultOk);

    // Three words need six bytes and four are there. The write is refused as a whole: the two
    // words that did arrive are not stored either.
    const AccessReply shortWrite = Access(Write(kDeviceLs, 0, {1, 2}, kUnitWords, 1, 0, 3));
    EXPECT_EQ(shortWrite.result, kResultOutOfRange);
    EXPECT_EQ(shortWrite.countDone, 0);
    EXPECT_EQ(handler->Ls()[0], 0);
    // 17 bits need a third byte, while the one data word supplies two.
    const AccessReply shortBits = Access(Write(kDeviceLs, 0, {0xFFFF}, kUnitBits, 1, 0, 17));
    EXPECT_EQ(shortBits.result, kResultOutOfRange);

    // A body cut before its count: the count reads as zero, nothing is written.
    auto body = BuildAccessBody(Write(kDeviceAlm, 0, {1}));
    // Cutting here removes the data along with the count. The request is still answered, but the
    // peer must see no write.
    body.resize(30);
    EXPECT_EQ(handler->Handle(BuildRequest(0, {}, body), kSender), Handled::Reply);
    EXPECT_TRUE(peer.writes.empty());
}

} // namespace
} // namespace qv::ecom
