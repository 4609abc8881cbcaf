// The engine's records in the system journal, read back from the datagram the journal's client
// sends: a journal socket of the test's own stands where the journal keeps it, in a mount namespace
// of the test's own (so the machine's /run is not touched).
#include "core/CQV_Event.h"
#include "core/EventCodes.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/SyslogSink.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* kJournalFolder = "/run/systemd/journal";

// The fields of one datagram of the journal's native protocol: "NAME=value\n", or, for a value
// holding a line end, "NAME\n", its length in 64 bits little-endian, the value and "\n".
std::map<std::string, std::string> Fields(const std::string& datagram) {
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    while (at < datagram.size()) {
        const std::size_t end = datagram.find('\n', at);
        if (end == std::string::npos)
            break;
        const std::string line = datagram.substr(at, end - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
            at = end + 1;
            continue;
        }
        std::uint64_t size = 0;
        if (end + 1 + 8 > datagram.size())
            break;
        std::memcpy(&size, datagram.data() + end + 1, 8);
        fields[line] = datagram.substr(end + 9, size);
        at = end + 9 + size + 1;
    }
    return fields;
}

class JournalSocket {
public:
    JournalSocket() {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s/socket", kJournalFolder);
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~JournalSocket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Bound() const { return m_bound; }
    // The next datagram, or empty after 2 s.
    std::string Receive() {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1)
            return {};
        char buffer[65536];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

class EventJournalTest : public qv::test::StateDirTest {};

TEST_F(EventJournalTest, ARecordCarriesItsChannelActionIdentifierAndPriority) {
    std::string why;
    if (!qv::test::EnterPrivateMounts(&why))
        GTEST_SKIP() << "no journal socket of the test's own can be put in place: " << why;
    qv::test::SmallDisk run("/run", 1024);
    if (!run.Mounted())
        GTEST_SKIP() << run.Why();
    ASSERT_EQ(::system("mkdir -p /run/systemd/journal"), 0);
    JournalSocket journal;
    ASSERT_TRUE(journal.Bound());
    ::unsetenv("QV_SYSLOG_SOCKET");

    CQV_Event engine;
    engine.RecordEventViewer(qv::EventCode(qv::EventAction::Alarm, 2)); // +12V's alarm output
    auto fields = Fields(journal.Receive());
    EXPECT_EQ(fields["MESSAGE"], "event 0xC0000102 code 258: \"System Error\"");
    EXPECT_EQ(fields["MESSAGE_ID"], "3f6b2a9c1e4d4b7a8c5e0d21c0000102");
    EXPECT_EQ(fields["PRIORITY"], "3") << "an error record";
    EXPECT_EQ(fields["SYSLOG_IDENTIFIER"], program_invocation_short_name) << "the program, not the source";
    EXPECT_EQ(fields["QV_SOURCE"], "Orvane");
    EXPECT_EQ(fields["QV_EVENT_ID"], "0xC0000102");
    EXPECT_EQ(fields["QV_CHANNEL"], "+12V");
    EXPECT_EQ(fields["QV_CHANNEL_NUMBER"], "2");
    EXPECT_EQ(fields["QV_ACTION"], "alarm output");

    // A test's syslog socket takes the messages instead of the journal.
    qv::test::SyslogSink syslog(m_state.path());
    engine.RecordEventViewer(qv::EventCode(qv::EventAction::Error, 7));
    EXPECT_EQ(syslog.WaitFor("event 0xC0000007", 2000).size(), 1u);
}

} // namespace
