// qvremote: its command line, what it prints of a reply, and the program against a station that
// answers with the protocol's byte vectors. Loopback only.
#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/Datagram.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "tests/monitor/remote/EcomVectors.h"
#include "tests/support/TempStateDir.h"
#include "tests/tools/ToolRun.h"
#include "tools/qvremote/RemoteArgs.h"
#include "tools/qvremote/RemoteOutput.h"
#include "tools/qvremote/ScanTable.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace {

using namespace qvremote;
using namespace qv::ecom;
using qv::test::Hex;

std::vector<std::uint8_t> Vector(const char* name, bool reply) {
    for (const auto& v : qv::test::kEcomVectors)
        if (std::string(v.name) == name)
            return Hex(reply ? v.reply : v.request);
    return {};
}

Command Parse(const std::vector<std::string>& args) {
    const Parsed p = ParseArgs(args);
    EXPECT_TRUE(p.command) << p.error;
    return p.command.value_or(Command{});
}

TEST(QvremoteArgs, CommandsBecomeTheRequestsOfTheVectors) {
    struct Case {
        std::vector<std::string> args;
        const char* vector;
    };
    const Case cases[] = {
        {{"read", "VLT", "5", "3"}, "vlt_read_3_at_5"},
        {{"read", "ls", "0", "20", "--bits", "30"}, "ls_read_20_bits_from_30"},
        {{"write", "RST", "0", "0x0101"}, "rst_write_0101"},
        {{"write", "0x58", "0", "2"}, "dout_write_2"},
        {{"check"}, "check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vector);
        Command command = Parse(c.args);
        auto expected = Vector(c.vector, false);
        std::memset(expected.data() + kHeaderSize + kAccessEchoed, 0, kAccessEchoedSize); // no tag here
        if (command.verb == Verb::Check)
            command.access.address = DeviceAddress{0, kDeviceVlt, 0}; // the vector's address
        EXPECT_EQ(BuildRequest(0, {}, BuildAccessBody(command.access)), expected);
    }
    const Command power = Parse({"--port", "9000", "power", "reboot", "--force"});
    EXPECT_EQ(power.basePort, 9000);
    EXPECT_EQ(power.access.address.device, kDeviceRst);
    EXPECT_EQ(LoadLE16(power.access.data.data()), 0x0102);
    const Command dwords = Parse({"write", "LS", "4", "0x12345678", "-1", "--dwords"});
    EXPECT_EQ(dwords.access.count, 4);
    EXPECT_EQ(LoadLE32(dwords.access.data.data() + 4), 0xFFFFFFFFu);
    const Command find = Parse({"--host", "127.0.0.10", "find"});
    EXPECT_EQ(find.findAddress, 0x7F00000Au);
    EXPECT_FALSE(Parse({"--no-reply", "write", "ALM", "0", "1"}).access.replyRequested);
    EXPECT_EQ(Parse({"--help"}).verb, Verb::Help);
    // Names as well as dotted addresses (localhost from the hosts file, never the network).
    EXPECT_EQ(Parse({"--host", "localhost", "check"}).host, 0x7F000001u);
    const Command scan = Parse({"--json", "scan", "127.0.0.3", "localhost"});
    EXPECT_EQ(scan.verb, Verb::Scan);
    EXPECT_TRUE(scan.json);
    EXPECT_EQ(scan.scanAddresses, (std::vector<std::uint32_t>{0x7F000003u, 0x7F000001u}));
    EXPECT_TRUE(Parse({"--host", "127.0.0.9", "scan"}).scanAddresses.empty()) << "discovery at --host";
    EXPECT_EQ(Parse({"--host", "127.0.0.9", "scan"}).findAddress, 0x7F000009u);
}

TEST(QvremoteArgs, MistakesAreNamed) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"read", "VLT", "5"},
        {"read", "XYZ", "0", "1"},
        {"read", "VLT", "65536", "1"},
        {"read", "LS", "0", "1", "--bits", "32"},
        {"read", "LS", "0", "1", "--bits", "0", "--dwords"},
        {"write", "LS", "0", "70000"},
        {"write", "LS", "0", "2", "--bits", "0"},
        {"power", "hibernate"},
        {"check", "--force"},
        {"--host", "no_such host!", "check"},
        {"--no-reply", "scan", "127.0.0.1"},
        {"scan", "127.0.0.1", "1.2.3"},
        {"--port", "65535", "check"},
        {"--timeout", "0", "check"},
        {"--frobnicate", "check"},
        {"find", "1.2.3"},
        {"launch"},
    };
    for (const auto& args : bad) {
        const Parsed p = ParseArgs(args);
        EXPECT_FALSE(p.command) << (args.empty() ? "(nothing)" : args[0]);
        EXPECT_FALSE(p.error.empty());
    }
}

TEST(QvremoteOutput, OneLinePerElementThenTheResult) {
    Header header;
    std::span<const std::uint8_t> body;
    AccessReply reply;
    const auto vlt = Vector("vlt_read_3_at_5", true);
    ASSERT_TRUE(ParseReply(vlt, header, body) && ParseAccessReply(body, reply));
    EXPECT_EQ(FormatAccessReply(Parse({"read", "VLT", "5", "3"}), reply),
              "VLT 5: -12000 (0xD120)\nVLT 6: 1500 (0x05DC)\nresult 9511 (word or bit out of range): 2 of 3 "
              "done\n");
    const auto ls = Vector("ls_read_20_bits_from_30", true);
    ASSERT_TRUE(ParseReply(ls, header, body) && ParseAccessReply(body, reply));
    const std::string bits = FormatAccessReply(Parse({"read", "LS", "0", "20", "--bits", "30"}), reply);
    EXPECT_EQ(bits.substr(0, 27), "LS 1.14: 1\nLS 1.15: 1\nLS 2.");
    EXPECT_NE(bits.find("LS 3.1: 0\nresult 0 (success): 20 of 20 done\n"), std::string::npos);
    const auto rst = Vector("rst_write_0101", true);
    ASSERT_TRUE(ParseReply(rst, header, body) && ParseAccessReply(body, reply));
    EXPECT_EQ(FormatAccessReply(Parse({"power", "shutdown", "--force"}), reply), "result 0 (success)\n");
    EXPECT_EQ(FormatDiscovery(0x7F000001, 0), "127.0.0.1: interface 0.0.0.0\n");
}

// --json: the same lines as objects of the same fields, one a line.
TEST(QvremoteOutput, JsonHasAnObjectForEveryLine) {
    Header header;
    std::span<const std::uint8_t> body;
    AccessReply reply;
    const auto vlt = Vector("vlt_read_3_at_5", true);
    ASSERT_TRUE(ParseReply(vlt, header, body) && ParseAccessReply(body, reply));
    EXPECT_EQ(FormatAccessReply(Parse({"--json", "read", "VLT", "5", "3"}), reply),
              "{\"device\":\"VLT\",\"word\":5,\"value\":-12000,\"hex\":\"0xD120\"}\n"
              "{\"device\":\"VLT\",\"word\":6,\"value\":1500,\"hex\":\"0x05DC\"}\n"
              "{\"result\":9511,\"result_name\":\"word or bit out of range\",\"done\":2,\"of\":3}\n");
    const auto ls = Vector("ls_read_20_bits_from_30", true);
    ASSERT_TRUE(ParseReply(ls, header, body) && ParseAccessReply(body, reply));
    const std::string bits =
        FormatAccessReply(Parse({"--json", "read", "LS", "0", "20", "--bits", "30"}), reply);
    EXPECT_EQ(bits.substr(0, bits.find('\n')), "{\"device\":\"LS\",\"word\":1,\"bit\":14,\"value\":1}");
    const auto rst = Vector("rst_write_0101", true);
    ASSERT_TRUE(ParseReply(rst, header, body) && ParseAccessReply(body, reply));
    EXPECT_EQ(FormatAccessReply(Parse({"--json", "power", "shutdown"}), reply),
              "{\"result\":0,\"result_name\":\"success\"}\n");
    EXPECT_EQ(FormatDiscovery(0x7F000001, 0x7F000001, true),
              "{\"station\":\"127.0.0.1\",\"interface\":\"127.0.0.1\"}\n");
}

StationScan::Answer Words(std::int32_t result, std::vector<std::uint16_t> words) {
    StationScan::Answer a{true, result, static_cast<std::uint16_t>(words.size()), {}};
    for (const std::uint16_t w : words) {
        a.data.push_back(static_cast<std::uint8_t>(w & 0xFF));
        a.data.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return a;
}

TEST(QvremoteScan, ARowPerStationWithItsWordsAndVolts) {
    const std::uint16_t minus12 = static_cast<std::uint16_t>(-12000),
                        minus5 = static_cast<std::uint16_t>(-5000);
    StationScan failing{0x7F000003, {}};
    failing.reads = {Words(0, {0x0088}), Words(0, {0x1FFF}),
                     Words(0, {1500, 3300, 5000, 13500, minus5, minus12, 0xFFFF})};
    StationScan silent{0x7F000005, {}};
    StationScan gated{0x7F000006, {}}; // its settings serve no voltages; ERRM never answered
    gated.reads = {Words(0, {0}), StationScan::Answer{}, Words(9534, {})};
    gated.reads[kScanVolts].countDone = 0;

    EXPECT_EQ(ScanHeader(),
              "STATION          ERR     ERRM    VcoreA  +3.3V   +5.0V   +12V    -5.0V   -12V    "
              "VcoreB  IN ERROR\n");
    EXPECT_EQ(FormatScanRow(failing, false),
              "127.0.0.3        0x0088  0x1FFF  1.500   3.300   5.000   13.500  "
              "-5.000  -12.000 -       +12V,CPU\n");
    EXPECT_EQ(FormatScanRow(silent, false), "127.0.0.5        no answer\n");
    EXPECT_EQ(FormatScanRow(gated, false),
              "127.0.0.6        0x0000  ?       off     off     off     off     off  "
              "   off     off     -\n");
    EXPECT_EQ(FormatScanRow(failing, true),
              "{\"station\":\"127.0.0.3\",\"answered\":true,\"err\":136,\"err_result\":0,\"errm\":8191,"
              "\"errm_result\":0,\"volts\":{\"VcoreA\":1.500,\"+3.3V\":3.300,\"+5.0V\":5.000,\"+12V\":13.500,"
              "\"-5.0V\":-5.000,\"-12V\":-12.000,\"VcoreB\":null},\"volts_result\":0,\"in_error\":[\"+12V\","
              "\"CPU\"]}\n");
    EXPECT_EQ(FormatScanRow(silent, true), "{\"station\":\"127.0.0.5\",\"answered\":false}\n");
    EXPECT_EQ(FormatScanRow(gated, true),
              "{\"station\":\"127.0.0.6\",\"answered\":true,\"err\":0,\"err_result\":0,\"errm\":null,"
              "\"volts\":null,\"volts_result\":9534,\"in_error\":[]}\n");
}

// A station on 127.0.0.1 that answers every request with one reply vector, its tag echoed, and
// discovery with the find vector where it is given one.
class VectorStation {
public:
    explicit VectorStation(std::vector<std::uint8_t> reply, std::vector<std::uint8_t> findReply = {})
        : m_reply(std::move(reply)), m_findReply(std::move(findReply)) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~VectorStation() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    std::string BasePort() const { return std::to_string(m_port - 1); }
    std::atomic<bool> answer{true};

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            std::uint8_t request[2048];
            sockaddr_in from{};
            socklen_t n = sizeof from;
            const ssize_t got =
                ::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &n);
            if (got < 0 || !answer)
                continue;
            const bool discovery = got > static_cast<ssize_t>(kHeaderSize) && request[kHeaderSize] == 28;
            std::vector<std::uint8_t> reply = discovery && !m_findReply.empty() ? m_findReply : m_reply;
            if (got >= 18 && reply.size() >= 18) // the tag at body offset 6, as the service echoes it
                std::memcpy(&reply[kHeaderSize + kAccessEchoed], &request[kHeaderSize + kAccessEchoed], 4);
            ::sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), n);
        }
    }
    std::vector<std::uint8_t> m_reply;
    std::vector<std::uint8_t> m_findReply;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class QvremoteProgram : public qv::test::StateDirTest {};

TEST_F(QvremoteProgram, ExitStatusFollowsTheResultCode) {
    VectorStation vlt(Vector("vlt_read_3_at_5", true));
    auto r = qv::test::RunTool("qvremote", {"--port", vlt.BasePort(), "read", "VLT", "5", "3"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "VLT 5: -12000 (0xD120)\nVLT 6: 1500 (0x05DC)\nresult 9511 (word or bit out of range): "
                     "2 of 3 done\n");

    VectorStation rst(Vector("rst_write_0101", true));
    r = qv::test::RunTool("qvremote", {"--port", rst.BasePort(), "power", "shutdown", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;

    VectorStation find(Vector("find", true));
    r = qv::test::RunTool("qvremote", {"--port", find.BasePort(), "find", "127.0.0.1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "127.0.0.1: interface 0.0.0.0\n");
}

// A read sent without a reply asked for is not carried out by the station: qvremote says so.
TEST_F(QvremoteProgram, NoReplyOnAReadSaysTheReadWasNotDone) {
    VectorStation vlt(Vector("vlt_read_3_at_5", true));
    auto r = qv::test::RunTool("qvremote", {"--port", vlt.BasePort(), "--no-reply", "read", "VLT", "5", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("the read was sent without a reply asked for, so the station did not carry it out"),
              std::string::npos)
        << r.err;
    r = qv::test::RunTool("qvremote", {"--port", vlt.BasePort(), "--no-reply", "write", "ALM", "0", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "") << "a write is carried out without a reply";
    r = qv::test::RunTool("qvremote", {"--help"});
    EXPECT_NE(r.out.find("without ADDRESS it asks --host only"), std::string::npos) << r.out;
}

// One timeout for the whole list: four silent stations cost one wait, not four, and are listed.
TEST_F(QvremoteProgram, ScanWaitsOneTimeoutForTheWholeList) {
    VectorStation station(Vector("vlt_read_3_at_5", true));
    const auto start = std::chrono::steady_clock::now();
    auto r = qv::test::RunTool("qvremote", {"--port", station.BasePort(), "--timeout", "600", "scan",
                                            "127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, 1) << "stations did not answer";
    EXPECT_LT(took, std::chrono::milliseconds(1800)) << "a wait per station";
    const auto lines = [&] {
        std::vector<std::string> all;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }();
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[1].substr(0, 25), "127.0.0.1        0xD120  ") << "every read answered by the vector";
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(lines[k], "127.0.0." + std::to_string(k) + "        no answer");

    // Discovery at --host: the station that answers, asked in the same time.
    VectorStation found(Vector("vlt_read_3_at_5", true), Vector("find", true));
    r = qv::test::RunTool("qvremote", {"--port", found.BasePort(), "--timeout", "300", "--json", "scan"});
    EXPECT_NE(r.out.find("{\"station\":\"127.0.0.1\",\"answered\":true,"), std::string::npos) << r.out;
}

TEST_F(QvremoteProgram, TimeoutUsageAndLostOutputExitWithOne) {
    VectorStation silent(Vector("check", true));
    silent.answer = false;
    auto r = qv::test::RunTool("qvremote", {"--port", silent.BasePort(), "--timeout", "200", "check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no reply within 200 ms"), std::string::npos);

    r = qv::test::RunTool("qvremote", {"read", "VLT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("read takes DEVICE WORD COUNT"), std::string::npos);

    VectorStation check(Vector("check", true));
    r = qv::test::RunToolInto("qvremote", {"--port", check.BasePort(), "check"}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the output"), std::string::npos);

    r = qv::test::RunTool("qvremote", {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: qvremote"), std::string::npos);
}

} // namespace
