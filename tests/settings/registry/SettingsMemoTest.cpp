// What a poll works out from the settings is worked out again exactly when they may have changed:
// a save by another connection, one of this thread, a read outside a poll, and a poll during which
// the store failed (its failure must be noted by the next poll too).
#include "settings/SettingsMemo.h"
#include "settings/CQV_Registry.h"
#include "tests/settings/registry/SettingsFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class SettingsMemoTest : public qv::test::SettingsTest {
protected:
    void SetUp() override {
        CQV_Registry().CreateDefaultReg();
        qv::TakeStoreFailure();
    }
    // A poll: the flag of "VOLT" through the memo; how often it was read.
    int Poll() {
        qv::RegistryReadScope poll;
        return m_memo.Get([this] {
            ++m_reads;
            CQV_Registry reg("VOLT");
            int on = 0;
            if (reg.GetRegFlag("VOLT") == ERROR_SUCCESS)
                reg.GetRegBuffChk(&on);
            return on;
        });
    }
    qv::SettingsMemo<int> m_memo;
    int m_reads = 0;
};

TEST_F(SettingsMemoTest, WorkedOutAgainExactlyWhenTheSettingsMayHaveChanged) {
    Put("VOLT", "Flag", "1");
    EXPECT_EQ(Poll(), 1);
    EXPECT_EQ(Poll(), 1);
    EXPECT_EQ(m_reads, 1) << "nothing changed between the polls";

    std::thread([] { Put("VOLT", "Flag", "0"); }).join(); // another connection
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(m_reads, 2);

    Put("VOLT", "Flag", "1"); // this thread
    EXPECT_EQ(Poll(), 1);
    EXPECT_EQ(m_reads, 3);

    const int outside = m_memo.Get([this] { return ++m_reads, 7; });
    EXPECT_EQ(outside, 7) << "outside a poll nothing is kept";
    EXPECT_EQ(Poll(), 1);
    EXPECT_EQ(m_reads, 5);

    m_memo.Forget();
    EXPECT_EQ(Poll(), 1);
    EXPECT_EQ(m_reads, 6);
}

TEST_F(SettingsMemoTest, NothingIsKeptFromAPollDuringWhichTheStoreFailed) {
    qv::SettingsMemo<int> memo;
    int reads = 0;
    auto poll = [&] {
        qv::RegistryReadScope scope;
        return memo.Get([&] {
            ++reads;
            qv::NoteStoreStatus(ERROR_REGISTRY_IO_FAILED); // as a read of a damaged store notes
            return 0;
        });
    };
    poll();
    poll();
    EXPECT_EQ(reads, 2);
    qv::TakeStoreFailure();
}

} // namespace
