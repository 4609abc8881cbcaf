// The remote service as a station meets it: the holder starts the thread on a loopback port, a
// station asks, the window carries out the writes. Loopback only.
#include "monitor/remote/CEcomLink.h"
#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/Datagram.h"
#include "monitor/remote/wire/DeviceAccessBody.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "monitor/remote/wire/DiscoveryBody.h"
#include "tests/monitor/remote/EcomVectors.h"
#include "tests/monitor/remote/TestStation.h"
#include "tests/support/TempStateDir.h"

#include "devices/sim/Board.h"
#include "platform/CSocket.h"
#include "platform/Sockets.h"
#include "platform/window/Afx.h"
#include "platform/window/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace qv::ecom {
namespace {

using qv::test::Hex;
using qv::test::TestStation;

// Runs a real CEcomLink service thread on a loopback UDP port and talks to it through TestStation
// sockets, checking both the reply bytes and the status the link reports. The fixture owns a
// simulated board, a small window and the link. A request travels from the station's socket to the
// service thread, and a write goes on from there as WM_ECOM_WRITE to the window, whose return
// value decides the result code in the reply. The test thread owns that window, so a write
// completes while this thread handles messages or stops the service. Tests call Start and then
// Listening before they rely on a reply, because the socket is bound later, on the service thread.
constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr UINT IDD_ECOM_TEST_WINDOW = 9301;

const DialogTemplate kWindowTemplate{
    .id = IDD_ECOM_TEST_WINDOW, .caption = "Writes", .style = WS_POPUP | WS_CAPTION, .cx = 60, .cy = 20};
// Registers the template during static initialisation, before a test can call Create. It has to
// stay below kWindowTemplate, since objects in one source file are initialised from top to bottom.
const DialogTemplateRegistration kRegistered(kWindowTemplate);

// Stands in for the monitor window: answers WM_ECOM_WRITE and remembers what it was asked.
class CWriteWindow : public CDialog {
public:
    CWriteWindow() : CDialog(IDD_ECOM_TEST_WINDOW) {}
    struct Write {
        WPARAM item;
        LPARAM value;
        DWORD peer;
    };
    // Filled on the thread that owns the window, which is also the thread the tests read it from,
    // so it needs no lock.
    std::vector<Write> writes;
    // Returned to the service thread as the outcome of the write; 0 leads to kResultOk in the
    // reply.
    LRESULT answer = 0;
    // Not owned. While it is null, writes are recorded with peer 0.
    CEcomLink* link = nullptr;

protected:
    const MessageMap* GetMessageMap() const override {
        // Built once, on the first call, and chained to the map of CDialog so that messages other
        // than the write keep their normal handling.
        static const MessageMap map{CDialog::GetMessageMap(),
                                    {OnMessage<&CWriteWindow::OnEcomWrite>(WM_ECOM_WRITE)}};
        return &map;
    }
    LRESULT OnEcomWrite(WPARAM item, LPARAM value) {
        // The peer address is taken here, while the service thread still waits in its send, so it
        // belongs to this write and not to a later request.
        writes.push_back({item, value, link ? link->GetPeerAddress() : 0});
        return answer;
    }
};

class EcomService : public qv::test::StateDirTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_board.IsOpen());
        ASSERT_TRUE(m_window.Create(IDD_ECOM_TEST_WINDOW));
        m_window.link = &m_link;
        m_link.SetWindow(m_window.m_hWnd);
        // The service listens one port above the one it is given. If the free port found is 50001,
        // m_port becomes 50000 and ServicePort() gives 50001 again.
        m_port = static_cast<std::uint16_t>(qv::test::FreeUdpPort() - 1);
    }
    void TearDown() override {
        // Ends the service thread while the window and the board still exist. The address list is
        // reset because the override is not part of the fixture and would reach the next test.
        m_link.Close();
        qv::ResetLocalAddressesForTest();
    }

    bool Start(std::uint32_t interfaceAddress = kLoopback, int filter = 0, std::uint32_t s1 = 0,
               std::uint32_t s2 = 0) {
        return m_link.Start(m_port, interfaceAddress, filter, s1, s2) == TRUE;
    }
    // The thread binds its socket a moment after Start: asks for discovery until it answers.
    bool Listening(TestStation& station, std::uint32_t to = kLoopback) {
        // Up to 60 tries of 50 ms each, so a service that never binds costs about 3 s before this
        // returns false. The request is sent anew each time, as one sent before the bind is lost.
        for (int i = 0; i < 60; ++i) {
            station.Send(BuildRequest(0, {}, BuildDiscoveryBody()), ServicePort(), to);
            if (station.Receive(50))
                return true;
        }
        return false;
    }
    std::uint16_t ServicePort() const { return static_cast<std::uint16_t>(m_port + 1); }

    // A command-7 request and its reply.
    std::optional<AccessReply> Access(TestStation& station, const AccessRequest& request) {
        // Kept in a member so that the raw bytes outlive this call; the next Access replaces them.
        // A missing reply, a bad header and a bad body each end as nullopt.
        m_reply = station.Ask(BuildRequest(0, {}, BuildAccessBody(request)), ServicePort());
        if (!m_reply)
            return std::nullopt;
        Header header;
        std::span<const std::uint8_t> body;
        AccessReply reply;
        if (!ParseReply(*m_reply, header, body) || !ParseAccessReply(body, reply))
            return std::nullopt;
        return reply;
    }
    // Writes one word to ALM word 0. The data goes low byte first, so 0x0105 would be sent as 05
    // 01.
    static AccessRequest AlarmWrite(std::uint16_t value) {
        return AccessRequest{kOperationWrite,
                             true,
                             {0, kDeviceAlm, 0},
                             kUnitWords,
                             1,
                             1,
                             {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}};
    }
    bool StatusBecomes(int status) {
        // Handles window messages while it waits, for at most 3 s, so a service thread that sends
        // to the window is not held up by the wait itself.
        return qv::window::PumpMessagesUntil([&] { return m_link.GetStatus() == status; }, 3000);
    }

    qv::sim::Board m_board;
    CWriteWindow m_window;
    CEcomLink m_link;
    std::uint16_t m_port = 0;
    std::optional<std::vector<std::uint8_t>> m_reply;
};

TEST_F(EcomService, AnswersDiscoveryWithItsInterfaceAndStopsAtOnce) {
    ASSERT_TRUE(Start());
    // Read before Listening on purpose: status 1 must hold as soon as Start returns and says
    // nothing yet about the socket being bound.
    EXPECT_EQ(m_link.GetStatus(), 1);
    TestStation station;
    ASSERT_TRUE(Listening(station));
    const auto reply = station.Ask(BuildRequest(0, {}, BuildDiscoveryBody()), ServicePort());
    ASSERT_TRUE(reply);
    Header header;
    std::span<const std::uint8_t> body;
    ASSERT_TRUE(ParseReply(*reply, header, body));
    std::uint32_t address = 0;
    ASSERT_TRUE(ParseDiscoveryReply(body, address));
    EXPECT_EQ(address, kLoopback);

    const auto t0 = std::chrono::steady_clock::now();
    m_link.Stop(); // the thread is blocked in its receive
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    EXPECT_EQ(m_link.GetStatus(), 0);
    // Silence for 200 ms shows that the socket is gone and not just the status changed.
    EXPECT_FALSE(station.Ask(BuildRequest(0, {}, BuildDiscoveryBody()), ServicePort(), 200));
}

TEST_F(EcomService, ChoosesItsLocalAddressFromTheInterfaces) {
    struct Case {
        const char* what;
        // nullopt stands for a list that could not be read, which refuses the start; an empty list
        // is a different case and lets a fixed interface through.
        std::optional<std::vector<std::uint32_t>> machine;
        std::uint32_t interfaceAddress;
        bool starts;
    };
    const Case cases[] = {
        {"automatic, a real address", std::vector<std::uint32_t>{kLoopback, 0xC0000202}, 0, true},
        {"automatic, loopback and broadcast only", std::vector<std::uint32_t>{kLoopback, 0xFFFFFFFF}, 0,
         false},
        {"a fixed interface the machine has", std::vector<std::uint32_t>{0xC0000202, kLoopback}, kLoopback,
         true},
        {"a fixed interface it has not", std::vector<std::uint32_t>{kLoopback}, 0x0A090909, false},
        {"not a dotted address", std::vector<std::uint32_t>{kLoopback}, 0xFFFFFFFF, false},
        {"an empty list matches a fixed interface", std::vector<std::uint32_t>{}, kLoopback, true},
        {"the interfaces cannot be listed", std::nullopt, kLoopback, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::SetLocalAddressesForTest(c.machine);
        EXPECT_EQ(Start(c.interfaceAddress), c.starts);
        EXPECT_EQ(m_link.GetStatus(), c.starts ? 1 : 0);
        // Also called when Start was refused, so Stop must accept a link that is not running.
        // Without it the next case would meet the service of the previous one.
        m_link.Stop();
    }
}

TEST_F(EcomService, AutomaticInterfaceListensEverywhereAndReportsZero) {
    qv::SetLocalAddressesForTest(std::vector<std::uint32_t>{kLoopback, 0xC0000202});
    ASSERT_TRUE(Start(0));
    TestStation station(0x7F00000A);
    ASSERT_TRUE(Listening(station));
    // The iterator is dereferenced without a comparison with the end, so the table must keep an
    // entry named "find".
    const auto& find = *std::find_if(std::begin(qv::test::kEcomVectors), std::end(qv::test::kEcomVectors),
                                     [](const auto& v) { return std::string(v.name) == "find"; });
    const auto reply = station.Ask(Hex(find.request), ServicePort());
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, Hex(find.reply));
}

TEST_F(EcomService, ServerFilterAdmitsOnlyServerOneAndTwo) {
    // Filter on, with server one set and server two left at 0. Listening has to use the admitted
    // station, as the other one would wait in vain.
    ASSERT_TRUE(Start(kLoopback, 1, 0x7F00000A, 0));
    TestStation server(0x7F00000A), other(0x7F00000B);
    ASSERT_TRUE(Listening(server));
    EXPECT_TRUE(server.Ask(BuildRequest(0, {}, BuildDiscoveryBody()), ServicePort()));
    EXPECT_FALSE(other.Ask(BuildRequest(0, {}, BuildDiscoveryBody()), ServicePort(), 300));
    m_link.Stop();
    // The same server address with the filter off: the address alone must not shut the other
    // station out.
    ASSERT_TRUE(Start(kLoopback, 0, 0x7F00000A, 0));
    ASSERT_TRUE(Listening(server));
    EXPECT_TRUE(other.Ask(BuildRequest(0, {}, BuildDiscoveryBody()), ServicePort()));
}

TEST_F(EcomService, DropsMalformedDatagramsAndKeepsRunning) {
    ASSERT_TRUE(Start());
    TestStation station;
    ASSERT_TRUE(Listening(station));
    for (const char* bad :
         {"42000000 00000000", "43000000 00000005 1C46696E64", "42400000 00000005 1C46696E64"})
        EXPECT_FALSE(station.Ask(Hex(bad), ServicePort(), 200)) << bad;
    station.Send(std::vector<std::uint8_t>(2049, 0x42), ServicePort()); // over 2048 bytes: 10040
    EXPECT_FALSE(station.Receive(200));
    EXPECT_EQ(m_link.GetStatus(), 1);
    // The checks above expect silence, which a dead thread would give as well. This answer proves
    // that the loop survived the failed receive.
    EXPECT_TRUE(station.Ask(BuildRequest(0, {}, BuildDiscoveryBody()), ServicePort()));
}

TEST_F(EcomService, WritesGoThroughTheWindowWithTheStationsAddress) {
    ASSERT_TRUE(Start());
    TestStation station(0x7F00000A);
    ASSERT_TRUE(Listening(station));
    auto reply = Access(station, AlarmWrite(5));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, kResultOk);
    ASSERT_EQ(m_window.writes.size(), 1u);
    EXPECT_EQ(m_window.writes[0].item, 12u);
    // The station wrote 5 but the window gets 1: the alarm is passed on as on or off, not as the
    // raw word.
    EXPECT_EQ(m_window.writes[0].value, 1);
    // The link keeps the peer in network byte order, hence the ntohl before the comparison.
    EXPECT_EQ(ntohl(m_window.writes[0].peer), 0x7F00000Au);
    m_window.answer = 3;
    reply = Access(station, AlarmWrite(0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, kResultSwitchedOff);
}

TEST_F(EcomService, WithoutItsWindowAWriteFails) {
    ASSERT_TRUE(Start());
    // Cleared after Start, so the service has to look at the handle when the write arrives. The
    // station still gets a reply, with a failure code, instead of silence.
    m_link.m_hWnd = 0;
    TestStation station;
    ASSERT_TRUE(Listening(station));
    const auto reply = Access(station, AlarmWrite(1));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, kResultFailed);
    EXPECT_TRUE(m_window.writes.empty());
}

// The window thread is busy when the write arrives and then stops the service: the write that
// the service thread has already sent is still carried out, and the stop does not wait 5 s.
TEST_F(EcomService, StopAnswersTheWriteInFlight) {
    ASSERT_TRUE(Start());
    TestStation station;
    ASSERT_TRUE(Listening(station));
    // Send does not wait for a reply, so this thread is free to reach Stop while the write is
    // pending.
    station.Send(BuildRequest(0, {}, BuildAccessBody(AlarmWrite(1))), ServicePort());
    std::this_thread::sleep_for(200ms); // the service thread now waits in its send to the window
    // Sleeping handles no window messages, so the write must still be waiting here. If it were
    // already recorded, the test would no longer cover a stop with a write in flight.
    EXPECT_TRUE(m_window.writes.empty());
    const auto t0 = std::chrono::steady_clock::now();
    m_link.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    EXPECT_EQ(m_window.writes.size(), 1u);
    EXPECT_EQ(m_link.GetStatus(), 0);
}

TEST_F(EcomService, SocketThatCannotBeBoundEndsWithStatusFour) {
    CSocket holder; // another program on the service's port
    ASSERT_TRUE(holder.Socket(SOCK_DGRAM));
    SOCKADDR_IN taken{};
    taken.sin_family = AF_INET;
    taken.sin_port = htons(ServicePort());
    taken.sin_addr.s_addr = htonl(kLoopback);
    ASSERT_TRUE(holder.Bind(reinterpret_cast<const SOCKADDR*>(&taken), sizeof taken));
    // Start succeeds although the port is taken: binding happens on the service thread, so the
    // failure shows up only later, as status 4.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(StatusBecomes(4));
    // Status 4 stays until Stop clears it to 0, even though the service has already given up.
    m_link.Stop();
    EXPECT_EQ(m_link.GetStatus(), 0);
    // 65535 + 1 is 65536, which does not fit 16 bits and would wrap to 0. The link must report
    // status 4 and not bind port 0.
    m_port = 65535; // port + 1 is no port
    ASSERT_TRUE(Start());
    EXPECT_TRUE(StatusBecomes(4));
}

TEST_F(EcomService, ReplyDelayWaitsTheInterfacesLastNumber) {
    qv::SetLocalAddressesForTest(std::vector<std::uint32_t>{0x7F000064}); // 127.0.0.100: 100 ms
    ASSERT_TRUE(Start(0x7F000064));
    TestStation station;
    ASSERT_TRUE(Listening(station, 0x7F000064));
    const auto ask = [&](std::uint8_t options) {
        station.Send(BuildRequest(options, {}, BuildDiscoveryBody()), ServicePort(), 0x7F000064);
        const auto t0 = std::chrono::steady_clock::now();
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(station.Receive(2000));
        return std::chrono::steady_clock::now() - t0;
    };
    // The clock starts after the send, so a full 100 ms delay can measure slightly less; 95 ms
    // leaves room for that and still separates the two cases.
    EXPECT_GE(ask(kOptionDelayReply), 95ms);
    EXPECT_LT(ask(0), 95ms);
}

TEST_F(EcomService, LsMemoryStartsAtZeroWithEveryStart) {
    ASSERT_TRUE(Start());
    TestStation station;
    ASSERT_TRUE(Listening(station));
    const AccessRequest write{kOperationWrite, true, {3, kDeviceLs, 0}, kUnitWords, 1, 1, {0x34, 0x12}};
    const AccessRequest read{kOperationRead, true, {3, kDeviceLs, 0}, kUnitWords, 1, 1, {}};
    ASSERT_TRUE(Access(station, write));
    auto reply = Access(station, read);
    ASSERT_TRUE(reply);
    // This first read proves that the write arrived. Without it, the 0 after the restart could
    // also mean that nothing was ever stored.
    EXPECT_EQ(LoadLE16(reply->data.data()), 0x1234);
    m_link.Stop();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Listening(station));
    reply = Access(station, read);
    ASSERT_TRUE(reply);
    EXPECT_EQ(LoadLE16(reply->data.data()), 0);
}

TEST_F(EcomService, SameSettingComparesEveryValueAndTheInterfaceAsConfigured) {
    qv::SetLocalAddressesForTest(std::vector<std::uint32_t>{kLoopback, 0xC0000202});
    EXPECT_FALSE(m_link.IsSameSetting(m_port, 0, 0, 0, 0)) << "no service";
    ASSERT_TRUE(Start(0, 1, 0x7F00000A, 0x7F00000B));
    struct Case {
        int port;
        DWORD interfaceAddress;
        int filter;
        DWORD s1, s2;
        BOOL same;
    };
    // The first row repeats the Start call and each later row changes one value, so a FALSE points
    // to the comparison that caused it.
    const Case cases[] = {
        {m_port, 0, 1, 0x7F00000A, 0x7F00000B, TRUE},
        {m_port + 1000, 0, 1, 0x7F00000A, 0x7F00000B, FALSE},
        {m_port, 0, 0, 0x7F00000A, 0x7F00000B, FALSE},
        {m_port, 0, 1, 0x7F00000C, 0x7F00000B, FALSE},
        {m_port, 0, 1, 0x7F00000A, 0, FALSE},
        // From automatic to the address it found is still a change: it binds elsewhere.
        {m_port, 0xC0000202, 1, 0x7F00000A, 0x7F00000B, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_link.IsSameSetting(c.port, c.interfaceAddress, c.filter, c.s1, c.s2), c.same);
}

TEST(EcomLinkData, ErrIsMaskedByErrmAndItemsComeFromTheLastRecord) {
    CEcomLink link;
    ECOM_DATA data{};
    // Bits 0, 3 and 8 are set here and the mask lets only bit 3 pass: 0x0109 & 0x0008 = 0x0008,
    // which is what item 15 returns.
    data.value[kValueErr] = 0x0109;
    data.value[kValueErrm] = 0x0008;
    data.value[2] = 12000;
    link.SetData(&data);
    short value = 0;
    EXPECT_EQ(link.GetItem(15, &value), kResultOk);
    EXPECT_EQ(value, 0x0008);
    // Items from 17 on are single bits of the masked word: 17 + 3 is bit 3 and gives 1, while 17 +
    // 8 is bit 8, set in ERR but not in the mask.
    EXPECT_EQ(link.GetItem(17 + 3, &value), kResultOk);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(link.GetItem(17 + 8, &value), kResultOk);
    EXPECT_EQ(value, 0) << "masked off";
    // Item 3 comes from value[2], while the notes on the byte vectors pair item 6 with value[6].
    // Do not turn an item into an index with a fixed offset.
    EXPECT_EQ(link.GetItem(3, &value), kResultOk);
    EXPECT_EQ(value, 12000);
    EXPECT_EQ(link.SetItem(3, 1), kResultReadOnly);
    // The link was never started, so data can be set and read with status 0 and no peer.
    EXPECT_EQ(link.GetStatus(), 0);
    EXPECT_EQ(link.GetPeerAddress(), 0u);
}

} // namespace
} // namespace qv::ecom
