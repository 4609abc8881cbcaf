// Splitting and folding of key paths: the basis of every look-up.
#include "platform/registry/KeyPath.h"

#include <gtest/gtest.h>

namespace {

// Leading, doubled and trailing separators add no level, while blanks inside a level are kept. A
// null path gives the same empty list as "".
TEST(RegistryKeyPath, SplitSkipsEmptyLevels) {
    struct Case {
        const char* path;
        std::vector<std::string> parts;
    } cases[] = {
        {nullptr, {}},
        {"", {}},
        {"\\", {}},
        {"SOFTWARE", {"SOFTWARE"}},
        {"SOFTWARE\\QV3820\\VOLT", {"SOFTWARE", "QV3820", "VOLT"}},
        {"\\SOFTWARE\\\\QV3820\\", {"SOFTWARE", "QV3820"}},
        {"SMART\\QV-SIM DISK 0\\00", {"SMART", "QV-SIM DISK 0", "00"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::reg::SplitKeyPath(c.path), c.parts) << (c.path ? c.path : "(null)");
}

TEST(RegistryKeyPath, FoldingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(qv::reg::FoldCase("Input_2\\x-Y"), "INPUT_2\\X-Y");
    // These bytes are a lower and upper case pair in Latin-1, yet both must come back unchanged.
    EXPECT_EQ(qv::reg::FoldCase("\xe4\xc4"), "\xe4\xc4");
}

} // namespace
