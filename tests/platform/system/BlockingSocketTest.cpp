// The blocking datagram socket: a receive that a posted quit cancels, oversized datagrams, the
// sender's address, bind failures; the local address list. Loopback only.
#include "platform/CSocket.h"
#include "platform/CWinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Port and address come in host byte order and are stored in network order. Port 0 lets the system
// pick a free port, which PortOf then reads back, so the tests need no fixed port number.
SOCKADDR_IN Loopback(std::uint16_t port, std::uint32_t address = INADDR_LOOPBACK) {
    SOCKADDR_IN a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return a;
}

std::uint16_t PortOf(const CSocket& s) {
    SOCKADDR_IN a{};
    socklen_t n = sizeof a;
    ::getsockname(s.m_hSocket, reinterpret_cast<SOCKADDR*>(&a), &n);
    return ntohs(a.sin_port);
}

// Cancels its blocked call when a quit is waiting, as the remote service's socket does.
class CQuitSocket : public CSocket {
public:
    // Counts the hook's calls. The worker thread raises it while the test thread reads it, hence
    // atomic.
    std::atomic<int> pending{0};

protected:
    BOOL OnMessagePending() override {
        ++pending;
        MSG msg{};
        // The filter lets only WM_QUIT through, so another message such as WM_USER + 9 falls to
        // the base class. PM_NOREMOVE leaves the quit in the thread's queue.
        if (PeekMessage(&msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
            CancelBlockingCall();
            return TRUE;
        }
        return CSocket::OnMessagePending();
    }
};

// A worker thread that receives datagrams of up to 2048 bytes into results until a receive fails.
struct Received {
    // What ReceiveFrom returned: the datagram's length or SOCKET_ERROR. The error beside it is 0
    // unless the receive failed.
    int length;
    int error;
};
// The worker is created from its runtime class and takes no arguments, so SetUp hands it the
// socket here. It must be set before StartReceiver, since the worker reads it once at its start.
std::atomic<CQuitSocket*> g_socket{nullptr};
std::mutex g_mutex;
std::vector<Received> g_received; // under g_mutex
// Set just before each receive, so true means that the worker is about to block, not that it is
// blocked already.
std::atomic<bool> g_receiving{false};

// Returns a copy made under the lock, so a test can look at it while the worker goes on appending.
std::vector<Received> ReceivedSoFar() {
    const std::lock_guard lock(g_mutex);
    return g_received;
}

// The receiver's results once it has n of them (or after 2 s).
std::vector<Received> WaitReceived(std::size_t n) {
    // Up to 2000 naps of 1 ms. On a timeout the caller gets what there is, so it must check the
    // size before it indexes.
    for (int i = 0; i < 2000 && ReceivedSoFar().size() < n; ++i)
        std::this_thread::sleep_for(1ms);
    return ReceivedSoFar();
}

class CReceiver : public CWinThread {
    DECLARE_DYNCREATE(CReceiver)
public:
    // The whole receive loop runs in here, so the thread never reaches a message loop. A posted
    // quit is noticed only through the socket's OnMessagePending, and returning FALSE then ends
    // the thread.
    BOOL InitInstance() override {
        CQuitSocket* s = g_socket;
        char buffer[2048];
        for (;;) {
            SOCKADDR_IN from{};
            int fromLen = sizeof from;
            g_receiving = true;
            const int n = s->ReceiveFrom(buffer, sizeof buffer, reinterpret_cast<SOCKADDR*>(&from), &fromLen);
            // Read right after the failing call, before locking or appending could change the last
            // error.
            const int error = n == SOCKET_ERROR ? CSocket::GetLastError() : 0;
            {
                const std::lock_guard lock(g_mutex);
                g_received.push_back({n, error});
            }
            // An oversized datagram is recorded and the loop goes on, which lets one test see the
            // datagram after it. Any other error, WSAEINTR of a cancelled receive included, ends
            // the worker after it was recorded.
            if (n == SOCKET_ERROR && error != WSAEMSGSIZE)
                return FALSE;
        }
    }
};
IMPLEMENT_DYNCREATE(CReceiver, CWinThread)

class BlockingSocket : public ::testing::Test {
protected:
    // The results and the flag are globals that outlive a test, so they are reset before a new
    // worker can start.
    void SetUp() override {
        {
            const std::lock_guard lock(g_mutex);
            g_received.clear();
        }
        g_receiving = false;
        ASSERT_TRUE(m_socket.Socket(SOCK_DGRAM));
        const SOCKADDR_IN any = Loopback(0);
        ASSERT_TRUE(m_socket.Bind(reinterpret_cast<const SOCKADDR*>(&any), sizeof any));
        g_socket = &m_socket;
        ASSERT_TRUE(m_client.Socket(SOCK_DGRAM));
    }
    void TearDown() override {
        // Tests without StartReceiver leave m_thread null. Otherwise the worker is told to quit
        // and waited for here, because it uses m_socket, which is destroyed after TearDown. The
        // delete is needed since StartReceiver turned automatic deletion off.
        if (m_thread) {
            m_thread->PostThreadMessage(WM_QUIT, 0, 0);
            WaitForSingleObject(m_thread->m_hThread, 5000);
            delete m_thread;
        }
    }
    void StartReceiver() {
        // Started suspended so that m_bAutoDelete is cleared before the thread runs. Otherwise a
        // worker that ended early would delete its own object, and Ended and TearDown would use a
        // dangling pointer.
        m_thread = AfxBeginThread(RUNTIME_CLASS(CReceiver), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(m_thread, nullptr);
        m_thread->m_bAutoDelete = FALSE;
        m_thread->ResumeThread();
        while (!g_receiving)
            std::this_thread::sleep_for(1ms);
    }
    void Send(std::size_t size) {
        const std::vector<char> bytes(size, 'x');
        const SOCKADDR_IN to = Loopback(PortOf(m_socket));
        ASSERT_EQ(m_client.SendTo(bytes.data(), static_cast<int>(size),
                                  reinterpret_cast<const SOCKADDR*>(&to), sizeof to),
                  static_cast<int>(size));
    }
    // With 0 ms this only polls; it needs a thread started by StartReceiver.
    bool Ended(DWORD ms) { return WaitForSingleObject(m_thread->m_hThread, ms) == WAIT_OBJECT_0; }

    CQuitSocket m_socket;
    CSocket m_client;
    CWinThread* m_thread = nullptr;
};

TEST_F(BlockingSocket, PostedQuitCancelsABlockedReceiveAtOnce) {
    StartReceiver();
    // g_receiving is set shortly before the call blocks; the pause gives the worker time to get
    // into the receive.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(Ended(0));
    const auto t0 = std::chrono::steady_clock::now();
    m_thread->PostThreadMessage(WM_QUIT, 0, 0);
    ASSERT_TRUE(Ended(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    const auto received = ReceivedSoFar();
    // One result only: the worker left its loop at the cancelled receive and did not try another.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].length, SOCKET_ERROR);
    EXPECT_EQ(received[0].error, WSAEINTR);
}

TEST_F(BlockingSocket, OtherMessagesAskTheHookButDoNotCancel) {
    StartReceiver();
    m_thread->PostThreadMessage(WM_USER + 9, 0, 0);
    // The hook runs on the worker, so the test polls, for up to 500 naps of 1 ms, until the count
    // leaves 0.
    for (int i = 0; i < 500 && m_socket.pending == 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(m_socket.pending, 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(m_socket.pending, 1) << "the message stays queued without waking the receive again";
    // A datagram that still arrives shows that the same receive was left blocked and not
    // cancelled.
    Send(10);
    const auto received = WaitReceived(1);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].length, 10);
}

TEST_F(BlockingSocket, DatagramsLongerThanTheBufferReportMsgSizeAndAreConsumed) {
    StartReceiver();
    // One byte more than the worker's buffer, then a datagram that fills it exactly. Were the rest
    // of the first left in the queue, the second result would not be the 2048 bytes.
    Send(2049);
    Send(2048);
    const auto received = WaitReceived(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].length, SOCKET_ERROR);
    EXPECT_EQ(received[0].error, WSAEMSGSIZE);
    EXPECT_EQ(received[1].length, 2048);
}

TEST_F(BlockingSocket, ReportsTheSendersAddressAndPort) {
    CSocket other;
    ASSERT_TRUE(other.Socket(SOCK_DGRAM));
    const SOCKADDR_IN from = Loopback(0, 0x7F00000A); // 127.0.0.10
    ASSERT_TRUE(other.Bind(reinterpret_cast<const SOCKADDR*>(&from), sizeof from));
    const SOCKADDR_IN to = Loopback(PortOf(m_socket));
    ASSERT_EQ(other.SendTo("ab", 2, reinterpret_cast<const SOCKADDR*>(&to), sizeof to), 2);
    char buffer[16];
    SOCKADDR_IN sender{};
    int senderLen = sizeof sender;
    // No worker runs here; the test thread receives itself, and the datagram has been sent before,
    // so the call has something to read.
    ASSERT_EQ(m_socket.ReceiveFrom(buffer, sizeof buffer, reinterpret_cast<SOCKADDR*>(&sender), &senderLen),
              2);
    EXPECT_EQ(ntohl(sender.sin_addr.s_addr), 0x7F00000Au);
    EXPECT_EQ(ntohs(sender.sin_port), PortOf(other));
}

TEST_F(BlockingSocket, BindToAPortInUseFails) {
    CSocket second;
    ASSERT_TRUE(second.Socket(SOCK_DGRAM));
    const SOCKADDR_IN same = Loopback(PortOf(m_socket));
    EXPECT_FALSE(second.Bind(reinterpret_cast<const SOCKADDR*>(&same), sizeof same));
    EXPECT_EQ(CSocket::GetLastError(), WSAEADDRINUSE);
    // Socket was never called on this one, so it has no descriptor to receive from.
    CSocket closed;
    char b[4];
    EXPECT_EQ(closed.ReceiveFrom(b, 4, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(CSocket::GetLastError(), WSAENOTSOCK);
}

TEST(LocalAddresses, ListTheInterfacesWithLoopbackAndCanBeReplacedByATest) {
    const auto real = qv::LocalAddresses();
    ASSERT_TRUE(real);
    EXPECT_NE(std::find(real->begin(), real->end(), 0x7F000001u), real->end());
    // Addresses are in host byte order: 0xC0A80005 is 192.168.0.5. A list replaces the real one,
    // nullopt makes the call return no list, and the reset brings the real one back, which later
    // tests in the process need.
    qv::SetLocalAddressesForTest(std::vector<std::uint32_t>{0xC0A80005});
    EXPECT_EQ(qv::LocalAddresses(), (std::vector<std::uint32_t>{0xC0A80005}));
    qv::SetLocalAddressesForTest(std::nullopt);
    EXPECT_FALSE(qv::LocalAddresses());
    qv::ResetLocalAddressesForTest();
    EXPECT_EQ(qv::LocalAddresses(), real);
}

TEST(SocketErrors, KeepTheOriginalNumbers) {
    EXPECT_EQ(qv::WsaErrorOf(EMSGSIZE), 10040);
    // A refused connection becomes 10054, WSAECONNRESET, and not 10061, WSAECONNREFUSED. Winsock
    // reports a datagram sent to a closed port as a reset.
    EXPECT_EQ(qv::WsaErrorOf(ECONNREFUSED), 10054);
    EXPECT_EQ(qv::WsaErrorOf(ECONNABORTED), 10053);
    EXPECT_EQ(qv::WsaErrorOf(EFAULT), 10014);
    EXPECT_EQ(qv::WsaErrorOf(EADDRINUSE), 10048);
}

} // namespace
