// What the monitor tells of its stores, looked at once a poll: here a full disk under the event log
// (a small tmpfs of the test's own), told as a full disk, once, and once more when the records
// could be written again.
#include "monitor/StoreNotices.h"
#include "monitor/MonitorIds.h"
#include "platform/EventLog.h"
#include "settings/CQV_Registry.h"
#include "tests/support/EventLogReports.h"
#include "tests/support/PrivateMounts.h"
#include "tests/support/SyslogSink.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using qv::test::ReportCode;

class StoreNoticesTest : public qv::test::StateDirTest {};

TEST_F(StoreNoticesTest, AFullDiskIsToldAsAFullDiskOnceAndWhenItIsOver) {
    const std::string folder = m_state.file("disk");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    qv::test::SmallDisk disk(folder, 8192);
    if (!disk.Mounted())
        GTEST_SKIP() << "a small disk of the test's own cannot be made here: " << disk.Why();
    qv::test::SyslogSink syslog(m_state.path());
    ::setenv("QV_STATE_DIR", folder.c_str(), 1);
    CQV_Registry defaults;
    defaults.CreateDefaultReg();
    ASSERT_TRUE(ReportCode(1));
    qv::FlushEventLog();
    qv::WaitForEventLogDisk();

    qv::monitor::StoreNotices notices;
    std::vector<std::string> shown;
    const auto notice = [&](const char* text) { shown.emplace_back(text); };
    notices.Poll(notice);
    EXPECT_TRUE(shown.empty());

    const std::string filler = qv::test::FillUp(folder);
    bool refused = false;
    for (DWORD code = 2; code <= 301; ++code) {
        refused = !ReportCode(code) || refused;
        syslog.Messages(); // read as a syslog daemon would, so its queue never drops a line
    }
    ASSERT_TRUE(refused);
    for (int poll = 0; poll < 3; ++poll) {
        qv::FlushEventLog();
        notices.Poll(notice);
    }
    EXPECT_EQ(shown, std::vector<std::string>{kEventLogFullNotice});
    const auto told = syslog.WaitFor("The event log cannot be written: ", 2000);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("the disk of " + folder + "/eventlog.db is full"), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("damaged"), std::string::npos) << told[0];

    ASSERT_EQ(::unlink(filler.c_str()), 0);
    qv::FlushEventLog();
    notices.Poll(notice);
    EXPECT_EQ(syslog.WaitFor("The event log can be written again", 2000).size(), 1u);
    ::setenv("QV_STATE_DIR", m_state.path().c_str(), 1);
}

} // namespace
