// Messages to syslog: the classic line format, one line each.
#include "platform/SystemLog.h"
#include "tests/support/SyslogSink.h"
#include "tests/support/TempStateDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

class SystemLogTest : public qv::test::StateDirTest {};

TEST_F(SystemLogTest, SystemLogSendsOneClassicLinePerMessage) {
    // The sink comes first, because its constructor binds the socket and sets QV_SYSLOG_SOCKET; a
    // message sent earlier would have no receiver.
    qv::test::SyslogSink sink(m_state.path());
    qv::SystemLog(qv::kLogError, "qvwatch", "The settings store cannot be read.\nforged line");
    const auto messages = sink.WaitFor("settings store", 2000);
    ASSERT_EQ(messages.size(), 1u);
    // The leading <11> is the syslog priority, facility times 8 plus severity: user is 1 and error
    // is 3, so 1 * 8 + 3 = 11.
    EXPECT_THAT(messages[0],
                MatchesRegex("<11>[A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]{8} qvwatch\\[[0-9]+\\]: .*"));
    EXPECT_THAT(messages[0], HasSubstr("read.\\x0Aforged line")) << "one message is one line";
}

} // namespace
