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

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using namespace qvremote;
using namespace qv::ecom;
using qv::test::Hex;

// Finds an exchange by its exact name and decodes the hex text of its request or its reply. An
// unknown name gives an empty vector.
std::vector<std::uint8_t> Vector(const char* name, bool reply) {
    for (const auto& v : qv::test::kEcomVectors)
        if (std::string(v.name) == name)
            return Hex(reply ? v.reply : v.request);
    return {};
}

// For command lines that should be valid. A parse error fails the test with its text, and the
// default Command returned then lets the remaining checks run.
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
        // The vectors carry a tag, while a command fresh from the parser has zeros in that place.
        // Clearing it in the expected bytes leaves the rest to be compared exactly.
        std::memset(expected.data() + kHeaderSize + kAccessEchoed, 0, kAccessEchoedSize); // no tag here
        if (command.verb == Verb::Check)
            command.access.address = DeviceAddress{0, kDeviceVlt, 0}; // the vector's address
        EXPECT_EQ(BuildRequest(0, {}, BuildAccessBody(command.access)), expected);
    }
    const Command power = Parse({"--port", "9000", "power", "reboot", "--force"});
    EXPECT_EQ(power.basePort, 9000);
    // The power command is a short form of a write to RST: reboot with --force becomes the single
    // word 0x0102.
    EXPECT_EQ(power.access.address.device, kDeviceRst);
    EXPECT_EQ(LoadLE16(power.access.data.data()), 0x0102);
    const Command dwords = Parse({"write", "LS", "4", "0x12345678", "-1", "--dwords"});
    // The count is in 16-bit words, so two dwords give 4. The second starts 4 bytes into the data,
    // where -1 is stored as 0xFFFFFFFF.
    EXPECT_EQ(dwords.access.count, 4);
    EXPECT_EQ(LoadLE32(dwords.access.data.data() + 4), 0xFFFFFFFFu);
    const Command find = Parse({"--host", "127.0.0.10", "find"});
    EXPECT_EQ(find.findAddress, 0x7F00000Au);
    EXPECT_FALSE(Parse({"--no-reply", "write", "ALM", "0", "1"}).access.replyRequested);
    EXPECT_EQ(Parse({"--help"}).verb, Verb::Help);
}

TEST(QvremoteArgs, MistakesAreNamed) {
    // Some of these are only just wrong: 65536 and 70000 do not fit in 16 bits, and a single bit
    // cannot be written as 2. Port 65535 is refused because the program talks to the port after
    // the given one, and localhost because the host must be a numeric address.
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
        {"--host", "localhost", "check"},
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
    // Three words were asked for but the reply holds two, so two lines are printed and the result
    // line says 2 of 3. The hexadecimal form is the same 16 bits read as unsigned: 65536 - 12000 =
    // 53536 = 0xD120.
    EXPECT_EQ(FormatAccessReply(Parse({"read", "VLT", "5", "3"}), reply),
              "VLT 5: -12000 (0xD120)\nVLT 6: 1500 (0x05DC)\nresult 9511 (word or bit out of range): 2 of 3 "
              "done\n");
    const auto ls = Vector("ls_read_20_bits_from_30", true);
    ASSERT_TRUE(ParseReply(ls, header, body) && ParseAccessReply(body, reply));
    // Bits are numbered on across words of 16. Bit 30 from word 0 is 1 * 16 + 14, shown as LS
    // 1.14, and the last of the twenty is 49 = 3 * 16 + 1, shown as LS 3.1.
    const std::string bits = FormatAccessReply(Parse({"read", "LS", "0", "20", "--bits", "30"}), reply);
    EXPECT_EQ(bits.substr(0, 27), "LS 1.14: 1\nLS 1.15: 1\nLS 2.");
    EXPECT_NE(bits.find("LS 3.1: 0\nresult 0 (success): 20 of 20 done\n"), std::string::npos);
    const auto rst = Vector("rst_write_0101", true);
    ASSERT_TRUE(ParseReply(rst, header, body) && ParseAccessReply(body, reply));
    // A power command has no elements to list, so the result stands alone without a count.
    EXPECT_EQ(FormatAccessReply(Parse({"power", "shutdown", "--force"}), reply), "result 0 (success)\n");
    EXPECT_EQ(FormatDiscovery(0x7F000001, 0), "127.0.0.1: interface 0.0.0.0\n");
}

// A station on 127.0.0.1 that answers every request with one reply vector, its tag echoed.
class VectorStation {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back;
    // stations in one test cannot collide. The thread starts last, when the socket is bound and
    // the members it uses are set.
    explicit VectorStation(std::vector<std::uint8_t> reply) : m_reply(std::move(reply)) {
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
    // The order matters: the thread is stopped and joined before the socket is closed, so Serve
    // cannot use a closed descriptor. The join is short, as poll waits at most 20 ms.
    ~VectorStation() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    // The program sends to the port after the one given with --port, so it is handed this
    // station's port less one.
    std::string BasePort() const { return std::to_string(m_port - 1); }
    // Atomic because a test changes it while Serve runs. When false, requests are still received
    // but dropped, which leaves the client to time out.
    std::atomic<bool> answer{true};

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // On a timeout or an error the loop goes round again, and so looks at m_stop.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            std::uint8_t request[2048];
            sockaddr_in from{};
            socklen_t n = sizeof from;
            const ssize_t got =
                ::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &n);
            if (got < 0 || !answer)
                continue;
            // Works on a copy, so the tag of one request does not end up in the stored reply.
            std::vector<std::uint8_t> reply = m_reply;
            // Both datagrams must reach the end of the tag before its four bytes are copied;
            // otherwise the reply goes out as it is.
            if (got >= 18 && reply.size() >= 18) // the tag at body offset 6, as the service echoes it
                std::memcpy(&reply[kHeaderSize + kAccessEchoed], &request[kHeaderSize + kAccessEchoed], 4);
            ::sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), n);
        }
    }
    std::vector<std::uint8_t> m_reply;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class QvremoteProgram : public qv::test::StateDirTest {};

TEST_F(QvremoteProgram, ExitStatusFollowsTheResultCode) {
    VectorStation vlt(Vector("vlt_read_3_at_5", true));
    auto r = qv::test::RunTool("qvremote", {"--port", vlt.BasePort(), "read", "VLT", "5", "3"});
    // The exchange itself worked, but the station's result code is not zero, which gives status 2.
    // Status 1 is for failures on the program's own side, such as bad usage or no reply.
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
