/*
 * Checks CString's formatting, slicing, searching and comparing against literal results, without a
 * fixture or outside state.
 */
#include "platform/CString.h"

#include <gtest/gtest.h>

TEST(CString, FormatsAndSlices) {
    CString s;
    s.Format("%s\\%02d", "MIRROR\\Policies", 3);
    EXPECT_EQ(s, "MIRROR\\Policies\\03");
    EXPECT_EQ(s.Left(6), "MIRROR");
    EXPECT_EQ(s.Mid(7, 8), "Policies");
    EXPECT_EQ(s.Right(2), "03");
    EXPECT_EQ(s.Find('\\'), 6);
    // A start past the end gives an empty string instead of failing.
    EXPECT_EQ(s.Mid(100), "");
}

TEST(CString, CompareNoCaseFoldsOnlyAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {{"INPUT", "input", 0}, {"Volt", "VOLT", 0}, {"a", "b", -1}, {"b", "A", 1}, {"", "", 0}};
    // The result is compared as exactly -1, 0 or 1, not just by its sign.
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_NE(CString("INPUT").Compare("input"), 0);
}
