// The monitor keeps its remote service in step with "NETRAS" at every poll, tells the operator of
// its failures, and carries out the stations' writes with their gates. Loopback only.
#include "tests/monitor/MonitorFixture.h"
#include "tests/monitor/remote/TestStation.h"

#include "monitor/MonitorIds.h"
#include "monitor/remote/wire/ByteOrder.h"
#include "monitor/remote/wire/Datagram.h"
#include "monitor/remote/wire/DeviceAccessBody.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "monitor/remote/wire/DiscoveryBody.h"
#include "platform/CSocket.h"
#include "platform/Sockets.h"
#include "platform/window/MessagePump.h"
#include "tests/support/SyslogSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qv::test;
using namespace qv::ecom;

namespace {

class RemoteSettings : public MonitorTest {
protected:
    // The service answers on the port after the configured one, so the free port found is used as
    // port + 1. The settings are written before the tests call Start, which reads them.
    void SetUp() override {
        MonitorTest::SetUp();
        ::setenv("QV_POWER", "dry-run", 1);
        ::setenv("QV_PROGRAM_DIR", m_state.path().c_str(), 1);
        m_port = static_cast<std::uint16_t>(FreeUdpPort() - 1);
        SetSetting("NETRAS", "Flag", "1");
        SetSetting("NETRAS", "Interface", "127.0.0.1");
        SetPort(m_port);
    }
    void TearDown() override { ::unsetenv("QV_PROGRAM_DIR"); }

    void SetPort(int port) { SetSetting("NETRAS", "Port", std::to_string(port).c_str()); }
    // The service answers discovery on port + 1 (waiting a moment for it to bind).
    bool Answers(int port) {
        // A datagram sent before the service has bound is lost, so each try sends a new one. Forty
        // tries of up to 50 ms give the service about two seconds.
        for (int i = 0; i < 40; ++i) {
            m_station.Send(BuildRequest(0, {}, BuildDiscoveryBody()), static_cast<std::uint16_t>(port + 1));
            if (m_station.Receive(50))
                return true;
        }
        return false;
    }
    // A notice that was never created, was destroyed or is hidden counts as not shown. Tests can
    // therefore hide it and see whether a later poll brings it up again.
    bool NoticeShows(const char* text) {
        if (!m_dlg->m_dlgNotice.m_hWnd || !m_dlg->m_dlgNotice.IsWindowVisible())
            return false;
        CString shown;
        m_dlg->m_dlgNotice.GetDlgItemText(IDC_NOTICE_TEXT, shown);
        return shown.str() == text;
    }
    // Gives nothing when no reply comes or when either the datagram or its access body does not
    // parse. The reply bytes are kept in a member because the body is a view into them; the next
    // call replaces them.
    std::optional<AccessReply> Access(const AccessRequest& request) {
        m_reply = m_station.Ask(BuildRequest(0, {}, BuildAccessBody(request)),
                                static_cast<std::uint16_t>(m_port + 1));
        Header header;
        std::span<const std::uint8_t> body;
        AccessReply reply;
        if (!m_reply || !ParseReply(*m_reply, header, body) || !ParseAccessReply(body, reply))
            return std::nullopt;
        return reply;
    }

    std::uint16_t m_port = 0;
    TestStation m_station{0x7F00000A};
    std::optional<std::vector<std::uint8_t>> m_reply;
};

TEST_F(RemoteSettings, StartsWithTheWindowAndMovesToANewPortWithinAPoll) {
    Start(false);
    // Status 1 says that the service was started, not that its port is bound: a taken port also
    // shows 1 before it turns to 4. The discovery answer is what proves the binding.
    EXPECT_EQ(m_dlg->m_Remote.GetStatus(), 1);
    ASSERT_TRUE(Answers(m_port));
    const int moved = FreeUdpPort() - 1;
    SetPort(moved);
    PollOnce();
    EXPECT_EQ(m_dlg->m_Remote.GetStatus(), 1);
    EXPECT_TRUE(Answers(moved));
    // Silence on the old port shows that the service moved and did not just open a second port.
    EXPECT_FALSE(m_station.Ask(BuildRequest(0, {}, BuildDiscoveryBody()),
                               static_cast<std::uint16_t>(m_port + 1), 200));
}

TEST_F(RemoteSettings, FlagOffStopsTheServiceAtTheNextPoll) {
    Start(true);
    ASSERT_TRUE(Answers(m_port));
    SetSetting("NETRAS", "Flag", "0");
    PollOnce();
    EXPECT_EQ(m_dlg->m_Remote.GetStatus(), 0);
    EXPECT_FALSE(m_station.Ask(BuildRequest(0, {}, BuildDiscoveryBody()),
                               static_cast<std::uint16_t>(m_port + 1), 200));
}

TEST_F(RemoteSettings, ForeignInterfaceShowsTheNoticeAtEveryPollUntilCorrected) {
    SetSetting("NETRAS", "Interface", "10.9.9.9");
    Start(false);
    EXPECT_EQ(m_dlg->m_Remote.GetStatus(), 0);
    EXPECT_TRUE(NoticeShows("Remote RAS Error."));
    // Hiding it first makes the next check meaningful: the notice can be visible again only if the
    // poll showed it.
    m_dlg->m_dlgNotice.ShowWindow(SW_HIDE); // the operator's "OK"
    PollOnce();
    EXPECT_TRUE(NoticeShows("Remote RAS Error.")) << "shown again at the next poll";
    // Text that is no address at all is treated like an address this machine does not have.
    SetSetting("NETRAS", "Interface", "not an address");
    PollOnce();
    EXPECT_TRUE(NoticeShows("Remote RAS Error."));
    SetSetting("NETRAS", "Interface", "127.0.0.1");
    PollOnce();
    EXPECT_EQ(m_dlg->m_Remote.GetStatus(), 1);
    // A zero handle means that the window is gone, not merely hidden.
    EXPECT_EQ(m_dlg->m_dlgNotice.m_hWnd, 0u) << "the successful start closed it";
    EXPECT_TRUE(Answers(m_port));
}

// The notice window is shared: the service's start or recovery closes its own notice only, not
// the one of failing driver calls, which is told once.
TEST_F(RemoteSettings, TheServicesStartLeavesAnotherNoticeShown) {
    SetSetting("VOLT", "Flag", "1");
    Start(false);
    ASSERT_EQ(m_dlg->m_Remote.GetStatus(), 1);
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::GetEvent, true));
    PollOnce();
    ASSERT_TRUE(NoticeShows("Driver Error."));
    SetPort(FreeUdpPort() - 1); // the service started again elsewhere
    PollOnce();
    EXPECT_EQ(m_dlg->m_Remote.GetStatus(), 1);
    EXPECT_TRUE(NoticeShows("Driver Error."));
}

TEST_F(RemoteSettings, ATakenPortIsRetriedEveryTwoPollsWithOneNotice) {
    CSocket holder;
    ASSERT_TRUE(holder.Socket(SOCK_DGRAM));
    SOCKADDR_IN taken{};
    taken.sin_family = AF_INET;
    taken.sin_port = htons(static_cast<std::uint16_t>(m_port + 1));
    taken.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_TRUE(holder.Bind(reinterpret_cast<const SOCKADDR*>(&taken), sizeof taken));
    Start(false);
    ASSERT_TRUE(qv::window::PumpMessagesUntil([&] { return m_dlg->m_Remote.GetStatus() == 4; }, 3000));
    PollOnce(); // sees 4: stops it and tells the operator
    EXPECT_EQ(m_dlg->m_Remote.GetStatus(), 0);
    EXPECT_TRUE(NoticeShows("Remote RAS Error."));
    m_dlg->m_dlgNotice.ShowWindow(SW_HIDE);
    PollOnce(); // started again (its thread may have failed the bind already)
    EXPECT_NE(m_dlg->m_Remote.GetStatus(), 0);
    ASSERT_TRUE(qv::window::PumpMessagesUntil([&] { return m_dlg->m_Remote.GetStatus() == 4; }, 3000));
    PollOnce();
    EXPECT_FALSE(NoticeShows("Remote RAS Error.")) << "told once, not every two polls";
    holder.Close();
    PollOnce(); // starts, binds now
    ASSERT_TRUE(Answers(m_port));
    PollOnce(); // seen running
    EXPECT_EQ(m_dlg->m_dlgNotice.m_hWnd, 0u);
}

// A "Port" whose service port is no port (65535 + 1) is a socket that cannot be bound: the same
// notice, once; also when the port is changed to it while the service runs.
TEST_F(RemoteSettings, APortPastTheLastIsToldAsAFailedBind) {
    Start(false);
    ASSERT_TRUE(Answers(m_port));
    SetPort(65535);
    PollOnce(); // moves to the new port
    ASSERT_TRUE(qv::window::PumpMessagesUntil([&] { return m_dlg->m_Remote.GetStatus() != 1; }, 3000));
    EXPECT_EQ(m_dlg->m_Remote.GetStatus(), 4);
    PollOnce();
    EXPECT_TRUE(NoticeShows("Remote RAS Error."));
    m_dlg->m_dlgNotice.ShowWindow(SW_HIDE);
    for (int poll = 0; poll < 4; ++poll)
        PollOnce();
    EXPECT_FALSE(NoticeShows("Remote RAS Error.")) << "told once";
}

// Filter off and Reset allowed (the defaults): one warning line in syslog when the service starts
// so, none for a service that filters or refuses power requests, again when it comes back so.
TEST_F(RemoteSettings, AServiceOpenToEveryStationWarnsOnceInSyslog) {
    SyslogSink syslog(m_state.path());
    const std::string warning =
        "with Filter off and Reset allowed: any station that reaches the port can shut down "
        "or reboot this computer";
    Start(false);
    ASSERT_TRUE(Answers(m_port));
    PollOnce();
    PollOnce();
    const auto told = syslog.WaitFor(warning, 2000);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("remote service on 127.0.0.1 port " + std::to_string(m_port + 1) + " with"),
              std::string::npos)
        << told[0];
    EXPECT_NE(told[0].find("<12>"), std::string::npos) << "a warning: " << told[0];

    SetSetting("NETRAS", "Filter", "1");
    SetSetting("NETRAS", "Server1", "127.0.0.10");
    PollOnce(); // restarted, filtering
    ASSERT_TRUE(Answers(m_port));
    SetSetting("NETRAS", "Filter", "0");
    SetSetting("NETRAS", "Reset", "0");
    PollOnce(); // restarted, open but refusing power requests
    ASSERT_TRUE(Answers(m_port));
    EXPECT_EQ(syslog.WaitFor(warning, 300).size(), 1u) << "a filtering or resetless service is no exposure";

    SetSetting("NETRAS", "Reset", "1");
    SetSetting("NETRAS", "Flag", "0");
    PollOnce(); // stopped
    SetSetting("NETRAS", "Flag", "1");
    PollOnce(); // started open again
    ASSERT_TRUE(Answers(m_port));
    EXPECT_EQ(syslog.WaitFor(warning, 2000).size(), 2u);
}

TEST_F(RemoteSettings, RemoteWritesTakeThePlainCallsBehindTheirGates) {
    // With inversion on, a written 1 must still give level 1.
    SetSetting("INVERT", "Alarm", "1"); // not for remote writes
    Start(false);
    struct Case {
        WPARAM item;
        const char* gate;
        const char* gateValue;
        LPARAM value;
        LRESULT result;
        int output; // board output slot whose level is checked, 0: none
        int level;
    };
    // The order matters, since outputs keep their level between rows. The first row switches
    // output 3 on, the second is refused with 3 and must leave it on, and the third opens the gate
    // and switches it off. Item 10 gives 1 even with its gate open.
    const Case cases[] = {
        {12, "Alam", "1", 1, 0, 3, 1}, {12, "Alam", "0", 0, 3, 3, 1}, {12, "Alam", "1", 0, 0, 3, 0},
        {13, "Lamp", "1", 1, 0, 2, 1}, {13, "Lamp", "0", 0, 3, 2, 1}, {11, "Dout", "1", 1, 0, 1, 1},
        {11, "Dout", "0", 0, 3, 1, 1}, {10, "Dout", "1", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + " " + c.gate + "=" + c.gateValue);
        SetSetting("NETRAS", c.gate, c.gateValue);
        EXPECT_EQ(m_dlg->OnEcomWrite(c.item, c.value), c.result);
        if (c.output != 0) {
            const auto out = Snapshot().outputs[static_cast<std::size_t>(c.output)];
            EXPECT_EQ(out.level, c.level);
            // A refused write leaves the kind of an earlier one in place, so the kind is checked
            // just for writes carried out.
            if (c.result == 0) {
                EXPECT_EQ(out.lastKind, qv::sim::WriteKind::Plain);
            }
        }
    }
    // Comes after the table because the failure stays on. The gate is open here, so the 1 comes
    // from the failed board call; a closed gate would give 3.
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::SetWarningOut, true));
    SetSetting("NETRAS", "Alam", "1");
    EXPECT_EQ(m_dlg->OnEcomWrite(12, 1), 1);
}

TEST_F(RemoteSettings, PowerRequestsThroughTheWindow) {
    Start(false);
    // Item 14 takes the request word as its value, here a plain shutdown.
    EXPECT_EQ(m_dlg->OnEcomWrite(14, 0x0001), 0);
    auto snapshot = Snapshot();
    ASSERT_EQ(snapshot.powerLogCount, 1u);
    EXPECT_NE(snapshot.powerLog[0].text.find("flags=1 shutdown"), std::string::npos);
    std::ifstream log(m_state.file("REQUEST.LOG"));
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_NE(line.find("request:SHUTDOWN"), std::string::npos);
    SetSetting("NETRAS", "Reset", "0");
    EXPECT_EQ(m_dlg->OnEcomWrite(14, 0x0001), 3);
    // The count is still 1, so the refused request never reached the exit call.
    EXPECT_EQ(Snapshot().powerLogCount, 1u);
}

TEST_F(RemoteSettings, AnUnwritableRequestLogIsToldOnce) {
    const std::string file = m_state.file("file");
    std::ofstream(file) << "x";
    ::setenv("QV_PROGRAM_DIR", file.c_str(), 1); // a program folder that is a file
    Start(false);
    // The failed log does not change the result. The notice is hidden before the second request,
    // so it would be seen if it were shown again.
    EXPECT_EQ(m_dlg->OnEcomWrite(14, 0x0003), 0);
    EXPECT_TRUE(NoticeShows("Request Log Error."));
    m_dlg->m_dlgNotice.ShowWindow(SW_HIDE);
    EXPECT_EQ(m_dlg->OnEcomWrite(14, 0x0003), 0);
    EXPECT_FALSE(NoticeShows("Request Log Error."));
}

// A station on the loopback network reads what the poll put into the record.
TEST_F(RemoteSettings, AStationReadsTheErrorWordAndSwitchesTheAlarmOutput) {
    Start(false);
    ASSERT_TRUE(Answers(m_port));
    // 13.5 V on the +12V channel is out of range and sets bit 3, so the station reads 8 from the
    // error word.
    ASSERT_TRUE(m_board->SetValue(2, 13500));
    PollOnce();
    auto err = Access({kOperationRead, true, {0, kDeviceErr, 0}, kUnitWords, 1, 1, {}});
    ASSERT_TRUE(err);
    EXPECT_EQ(err->result, kResultOk);
    EXPECT_EQ(LoadLE16(err->data.data()), 1u << 3);
    auto volt = Access({kOperationRead, true, {3, kDeviceVlt, 0}, kUnitWords, 1, 1, {}}); // item 3: +12V
    ASSERT_TRUE(volt);
    EXPECT_EQ(LoadLE16(volt->data.data()), 13500);

    // The data bytes {1, 0} are the word 1 with its low byte first; it switches on output 2, the
    // one item 13 drives.
    auto write = Access({kOperationWrite, true, {0, kDeviceLamp, 0}, kUnitWords, 1, 1, {1, 0}});
    ASSERT_TRUE(write);
    EXPECT_EQ(write->result, kResultOk);
    EXPECT_EQ(Snapshot().outputs[2].level, 1);
}

} // namespace
