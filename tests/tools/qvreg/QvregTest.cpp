// qvreg, run as the operator runs it: the built program in a fresh state folder, its output and
// exit status checked.
#include "settings/CQV_Registry.h"
#include "tests/platform/registry/Unprivileged.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Result = qv::test::RunResult;

// Runs qvreg with the arguments, feeding input to its standard input.
Result RunQvreg(const std::vector<std::string>& args, const std::string& input = "") {
    // The name has no slash, so the helper takes the program from ProgramDir(). Which store it
    // opens depends on QV_STATE_DIR at the time of the call, so a test can switch stores by
    // creating another TempStateDir.
    std::vector<std::string> argv{"qvreg"};
    argv.insert(argv.end(), args.begin(), args.end());
    return qv::test::RunProgram(argv, input);
}

// The long form of the root; tests that spell the same key with HKLM or in lower case rely on both
// reaching one key.
constexpr const char* kVolt = "HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\VOLT";

class Qvreg : public qv::test::StateDirTest {
protected:
    // Binary mode and a std::string keep NUL and carriage return bytes as given. The temporary
    // stream closes at the end of its statement, so the file is complete before qvreg reads it.
    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = m_state.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(Qvreg, HelpAndUsageErrors) {
    const Result help = RunQvreg({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: qvreg"), std::string::npos);
    // Besides missing and surplus arguments these hold values just out of form: "0g" is no hex
    // digit pair, "001" has an odd number of digits, and 4294967296 is 2^32, one more than a dword
    // holds. Deleting a whole root is refused as well.
    const std::vector<std::vector<std::string>> misuses = {
        {},
        {"frobnicate"},
        {"query"},
        {"query", "HKXX\\SOFTWARE"},
        {"query", kVolt, "Flag", "extra"},
        {"set", kVolt, "Flag"},
        {"set", "--binary", kVolt, "Policies", "0g"},
        {"set", "--binary", kVolt, "Policies", "001"},
        {"set", "--dword", kVolt, "N", "-1"},
        {"set", "--dword", kVolt, "N", "4294967296"},
        {"set", "--float", kVolt, "N", "1"},
        {"delete", "HKLM"},
        {"export", kVolt, "more"},
        {"import"},
        {"defaults", "now"},
    };
    for (const auto& args : misuses) {
        const Result run = RunQvreg(args);
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(run.status, 1) << shown;
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << shown;
    }
    EXPECT_FALSE(std::filesystem::exists(m_state.file("registry.db"))) << "no misuse wrote anything";
}

TEST_F(Qvreg, SetQueryAndDelete) {
    EXPECT_EQ(RunQvreg({"set", kVolt, "Flag", "1"}).status, 0);
    // A short root and lower case must reach the key that kVolt names; the listing below shows
    // both values in it, under the spelling first used.
    EXPECT_EQ(RunQvreg({"set", "hklm\\software\\qv3820\\volt", "Popedit", "%s Power Supply Error"}).status,
              0);
    EXPECT_EQ(RunQvreg({"set", "--dword", "HKLM\\SOFTWARE\\QV3820\\VOLT\\Sub", "N", "0x10"}).status, 0);
    EXPECT_EQ(RunQvreg({"set", "--binary", "HKCU\\Control Panel\\PowerCfg", "B", "00,01,ff"}).status, 0);

    // Value names are found without regard to case, while the listing further down still shows
    // "Flag" as it was written.
    EXPECT_EQ(RunQvreg({"query", kVolt, "flag"}).out, "1\n");
    EXPECT_EQ(RunQvreg({"query", kVolt, "Popedit"}).out, "%s Power Supply Error\n");
    EXPECT_EQ(RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820\\VOLT\\Sub", "N"}).out, "16\n");
    EXPECT_EQ(RunQvreg({"query", "HKEY_CURRENT_USER\\Control Panel\\PowerCfg", "B"}).out, "00,01,ff\n");
    // A key's listing has its values as name and data, then its direct subkeys as full paths in
    // brackets. The subkey's own value N is not shown.
    const Result key = RunQvreg({"query", kVolt});
    EXPECT_EQ(key.status, 0);
    EXPECT_EQ(key.out, "\"Flag\"=\"1\"\n\"Popedit\"=\"%s Power Supply Error\"\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\VOLT\\Sub]\n");

    // Status 2 means that the key or value does not exist, apart from 1 for wrong usage or a
    // failure, so a script can tell the two.
    struct Missing {
        std::vector<std::string> args;
    } missing[] = {
        {{"query", kVolt, "Alarm"}},
        {{"query", "HKLM\\SOFTWARE\\QV3820\\TEMP"}},
        {{"query", "HKLM\\SOFTWARE\\QV3820\\TEMP", "Flag"}},
        {{"delete", kVolt, "Alarm"}},
        {{"delete", "HKLM\\SOFTWARE\\QV3820\\TEMP"}},
        {{"export", "HKLM\\SOFTWARE\\QV3820\\TEMP"}},
    };
    for (const Missing& m : missing) {
        const Result run = RunQvreg(m.args);
        EXPECT_EQ(run.status, 2) << m.args[0] << " " << m.args[1];
        EXPECT_NE(run.err.find("not found"), std::string::npos) << m.args[0];
    }

    EXPECT_EQ(RunQvreg({"delete", kVolt, "Flag"}).status, 0);
    EXPECT_EQ(RunQvreg({"query", kVolt, "Flag"}).status, 2);
    // Flag is already gone, but the key still holds Popedit and the subkey; deleting it must take
    // both along.
    EXPECT_EQ(RunQvreg({"delete", kVolt}).status, 0);
    EXPECT_EQ(RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820\\VOLT\\Sub"}).status, 2) << "the whole branch went";
    EXPECT_EQ(RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820"}).status, 0) << "its parent stays";
}

TEST_F(Qvreg, ExportWritesTheSettingsFileConvention) {
    ASSERT_EQ(RunQvreg({"set", kVolt, "Flag", "1"}).status, 0);
    // A quote in the name and quotes and a backslash in the data: in the file each of them gets a
    // backslash in front.
    ASSERT_EQ(RunQvreg({"set", kVolt, "Quote\"d", "C:\\path \"x\""}).status, 0);
    // The value with the empty name is written as @ in the file, not as a pair of empty quotes.
    ASSERT_EQ(RunQvreg({"set", kVolt, "", "unnamed"}).status, 0);
    // The argument is decimal, the file hexadecimal with eight digits: 10 becomes 0000000a.
    ASSERT_EQ(RunQvreg({"set", "--dword", kVolt, "Number", "10"}).status, 0);
    ASSERT_EQ(RunQvreg({"set", "--binary", kVolt, "Policies", "00,01,7f,ff"}).status, 0);
    ASSERT_EQ(RunQvreg({"set", "HKLM\\SOFTWARE\\QV3820\\VOLT\\Empty", "E", ""}).status, 0);
    // The headings expected below spell out the short root but keep the rest of the path as typed
    // here, in lower case. The values come in the order they were set, not sorted: "Quote" stands
    // before "Number".
    const Result run = RunQvreg({"export", "HKLM\\software\\qv3820\\volt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "REGEDIT4\n"
                       "\n"
                       "[HKEY_LOCAL_MACHINE\\software\\qv3820\\volt]\n"
                       "\"Flag\"=\"1\"\n"
                       "\"Quote\\\"d\"=\"C:\\\\path \\\"x\\\"\"\n"
                       "@=\"unnamed\"\n"
                       "\"Number\"=dword:0000000a\n"
                       "\"Policies\"=hex:00,01,7f,ff\n"
                       "\n"
                       "[HKEY_LOCAL_MACHINE\\software\\qv3820\\volt\\Empty]\n"
                       "\"E\"=\"\"\n"
                       "\n");
}

TEST_F(Qvreg, ExportThenImportRoundTrips) {
    // The bytes 00 to c7 as a list of 200 pairs, long enough that the export must break it over
    // several lines with a backslash at each break.
    const std::string longBinary = [] {
        std::string hex;
        for (int i = 0; i < 200; ++i)
            hex +=
                (i ? "," : "") + std::string(1, "0123456789abcdef"[i / 16 % 16]) + "0123456789abcdef"[i % 16];
        return hex;
    }();
    ASSERT_EQ(RunQvreg({"defaults"}).status, 0);
    // Data that the plain forms cannot express: strings (kind 1) without a closing zero, with a
    // zero inside or with a line break, and a dword (kind 4) of two bytes instead of four. An
    // export that wrote these as quoted text or dword: would change them on the way back.
    ASSERT_EQ(
        RunQvreg({"import", WriteFile("odd.reg", "REGEDIT4\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\Odd]\n"
                                                 "\"NoZero\"=hex(1):61,62\n"
                                                 "\"Inner\"=hex(1):61,00,62,00\n"
                                                 "\"Lines\"=hex(1):61,0a,62,00\n"
                                                 "\"Short\"=hex(4):01,02\n"
                                                 "\"Multi\"=hex(7):61,00,00\n"
                                                 "\"Back\\\\slash\"=\"\\\\\\\\server\\\\share\"\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\Odd\\Empty key]\n")})
            .status,
        0);
    ASSERT_EQ(RunQvreg({"set", "--binary", "HKCU\\Control Panel\\PowerCfg\\PowerPolicies\\3", "Policies",
                        longBinary})
                  .status,
              0);
    const Result first = RunQvreg({"export"});
    ASSERT_EQ(first.status, 0);
    EXPECT_NE(first.out.find(",\\\n  "), std::string::npos) << "long hex lists are continued";

    // This moves QV_STATE_DIR to a second, empty folder, so the import and the second export
    // cannot find anything left by the first store.
    qv::test::TempStateDir other;
    const std::string path = other.file("all.reg");
    std::ofstream(path) << first.out;
    const Result imported = RunQvreg({"import", path});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const Result second = RunQvreg({"export"});
    // Comparing the full text also covers the order of keys and values, and the empty key that
    // holds nothing.
    EXPECT_EQ(second.out, first.out);
    // The file has each backslash doubled; the query shows the data itself, with two before
    // "server" and one before "share".
    EXPECT_EQ(RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820\\Odd", "Back\\slash"}).out, "\\\\server\\share\n");
}

// An export costs each value once: ten times the values of one key take about ten times as long,
// not a hundred (as when every value was found again by its index). A ratio of the program's own
// CPU time, so the machine's speed and load do not matter; the bound leaves room for start-up.
TEST_F(Qvreg, ExportIsLinearInTheValuesOfAKey) {
    auto exportCpu = [&](int values) {
        // Each size has its own key, so exporting the second does not pass over the values of the
        // first.
        const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wide" + std::to_string(values);
        std::string text = "REGEDIT4\n[" + key + "]\n";
        for (int i = 0; i < values; ++i)
            text += "\"Value" + std::to_string(i) + "\"=\"" + std::to_string(i * 7) + "\"\n";
        const Result imported = RunQvreg({"import", WriteFile("wide.reg", text)});
        EXPECT_EQ(imported.status, 0) << imported.err;
        // The lowest of three runs is kept, as a disturbance can only make a run slower.
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            const Result exported = RunQvreg({"export", key});
            EXPECT_EQ(exported.status, 0) << exported.err;
            // substr(9) drops "REGEDIT4" and its line break. The export has an empty line after
            // that heading and another after the key, which the imported text lacks.
            EXPECT_EQ(exported.out, "REGEDIT4\n\n" + text.substr(9) + "\n");
            best = std::min(best, exported.cpuSeconds);
        }
        // The floor of one millisecond keeps the ratio below from dividing by zero when a run is
        // too short to measure.
        return std::max(best, 0.001);
    };
    const double small = exportCpu(2000);
    const double large = exportCpu(20000);
    // Time in step with the values gives a ratio near 10, time growing with their square one near
    // 100. With 0.01 s for the small key, the large one must stay below 0.3 s.
    EXPECT_LT(large / small, 30) << "2,000 values: " << small << " s, 20,000 values: " << large << " s";
}

TEST_F(Qvreg, AMalformedFileNamesTheLineAndWritesNothing) {
    using namespace std::string_literals;
    // 513 keys below the root, one more than the 512 allowed.
    const std::string deep = [] {
        std::string path = "HKEY_LOCAL_MACHINE";
        for (int i = 0; i < 513; ++i)
            path += "\\k";
        return path;
    }();
    struct Case {
        std::string text;
        int line;
        const char* says;
    } cases[] = {
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Flag\0-x\"=\"0\"\n"s, 3, "NUL"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\LIGHT\0\\X]\n\"Flag\"=\"0\"\n"s, 2, "NUL"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Fl\rag\"=\"0\"\n", 3, "control character 0x0d"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\tB]\n", 2, "control character 0x09"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\" + std::string(256, 'k') + "]\n", 2, "longer than 255"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"" + std::string(16384, 'v') + "\"=\"1\"\n", 3,
         "longer than 16383"},
        {"REGEDIT4\n[" + deep + "]\n", 2, "deeper than 512"},
        {"[HKEY_LOCAL_MACHINE\\A]\n", 1, "REGEDIT4"},
        {"REGEDIT4\n\"x\"=\"1\"\n", 2, "before the first key"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n\n\"y\"=hex:0g\n", 5, "hex"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"open\n", 3, "closing quote"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\" junk\n", 3, "after the closing quote"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\\nb\"\n", 3, "backslash"},
        {"REGEDIT4\n[HKEY_BOGUS\\A]\n", 2, "unknown root"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", 2, "must end with ]"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n", 3, "dword"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:00,\\\n", 3, "no continuation"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=str:1\n", 3, "unknown kind"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\nx=\"1\"\n", 3, "value line"},
        {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n", 3, "deleted key"},
        {"REGEDIT4\n[-HKEY_LOCAL_MACHINE]\n", 2, "root"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"\"1\"\n", 3, "expected ="},
    };
    // The store gets a value first, so the comparison shows a refused import that removed
    // something as well as one that added something.
    ASSERT_EQ(RunQvreg({"set", kVolt, "Flag", "1"}).status, 0);
    const std::string before = RunQvreg({"export"}).out;
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = WriteFile("bad" + std::to_string(n++) + ".reg", c.text);
        const Result run = RunQvreg({"import", path});
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_NE(run.err.find(path + ":" + std::to_string(c.line) + ":"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(RunQvreg({"export"}).out, before) << "nothing written from " << path;
    }
}

TEST_F(Qvreg, InputThatIsNoSettingsFileIsRefusedAtOnce) {
    const std::string big = m_state.file("big.reg");
    { std::ofstream(big) << "REGEDIT4\n"; }
    // 64 << 20 is 67108864, the largest size accepted, so the file is one byte over.
    ASSERT_EQ(::truncate(big.c_str(), (64 << 20) + 1), 0); // sparse: reads as zeros
    // /dev/zero never ends and reports no useful size, so the limit has to hold while reading; a
    // check of the file size alone would not stop it.
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {m_state.file("no-such.reg"), "No such file"},
        {m_state.path(), "is a folder"},
        {"/dev/zero", "larger than 67108864 bytes"},
        {big, "larger than 67108864 bytes"},
    };
    for (const Case& c : cases) {
        const Result run = RunQvreg({"import", c.path});
        EXPECT_EQ(run.status, 1) << c.path;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was imported"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(m_state.file("registry.db")));
}

TEST_F(Qvreg, SetRefusesNamesNoSettingsFileCouldCarry) {
    // What an export could not write back must not get in: control characters, a value name of
    // 16384 characters and a key name of 256, each one above its limit.
    struct Case {
        std::string key;
        std::string value;
        const char* says;
    } cases[] = {
        {kVolt, "Fl\nag", "control character 0x0a"},
        {kVolt, std::string(16384, 'v'), "longer than 16383"},
        {std::string(kVolt) + "\\A\x7f", "Flag", "control character 0x7f"},
        {std::string(kVolt) + "\\" + std::string(256, 'k'), "Flag", "longer than 255"},
    };
    for (const Case& c : cases) {
        const Result run = RunQvreg({"set", c.key, c.value, "1"});
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The first line break found must be the last character. The first case has a line break
        // in the name itself, so the message must show it escaped.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "the message is one line: " << run.err;
    }
    // The names are refused before the store is opened for writing: not even an empty one is left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(m_state.file("registry.db")));
    // The limits themselves are allowed.
    EXPECT_EQ(RunQvreg({"set", kVolt, std::string(16383, 'v'), "1"}).status, 0);
    EXPECT_EQ(RunQvreg({"set", std::string(kVolt) + "\\" + std::string(255, 'k'), "Flag", "1"}).status, 0);
}

// Names the registry calls no longer let in, put into the store's tables directly, as an older
// program might have left them.
void ChangeStore(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // On success error stays null, which sqlite3_free accepts, so both outcomes share the lines
    // that free and close.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(Qvreg, ExportRefusesNamesNoSettingsFileCouldCarry) {
    const std::string longName(600, 'k');
    // Each name is stored twice, as written and in upper case in fname, so the changes set both
    // columns to keep them matching. char(10) puts a line break into the name, which the message
    // must show as \x0A.
    struct Case {
        std::string sql;
        const char* says;
    } cases[] = {
        {"UPDATE keys SET name = '" + longName + "', fname = upper('" + longName + "') WHERE fname = 'TEMP'",
         "longer than 255"},
        {"UPDATE vals SET name = 'Li' || char(10) || 'ne', fname = 'LI' || char(10) || 'NE' WHERE fname = "
         "'FLAG'",
         "Li\\x0Ane"},
    };
    for (const Case& c : cases) {
        // A store for each case: the name spoiled by the first would otherwise make the second
        // export fail for the wrong reason. At the end of each turn QV_STATE_DIR goes back to the
        // fixture's folder.
        qv::test::TempStateDir state;
        ASSERT_EQ(RunQvreg({"set", "HKLM\\SOFTWARE\\QV3820\\TEMP", "Flag", "1"}).status, 0);
        ChangeStore(state.file("registry.db"), c.sql);
        const Result run = RunQvreg({"export"});
        EXPECT_EQ(run.status, 1) << c.says;
        // Nothing at all may be printed, not even the heading, or a redirected export would leave
        // a partial file that looks like a settings file.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("a settings file cannot carry it"), std::string::npos) << run.err;
        // This compares pointers, not text; it is true for the first case alone, the one with the
        // long key name.
        if (c.says == cases[0].says) { // a reader lists whatever the store holds
            const Result listing = RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820"});
            EXPECT_EQ(listing.status, 0) << listing.err;
            EXPECT_NE(listing.out.find(longName + "]"), std::string::npos);
        }
    }
}

TEST_F(Qvreg, DwordIsDecimalOrHexadecimal) {
    // A leading zero does not mean octal: "010" is 10 and "08" is valid. The largest value is
    // accepted in both notations, 0x100000000 is one too many, and blanks, a plus sign, an
    // exponent or a bare "0x" are refused.
    struct Case {
        const char* text;
        const char* stored; // null: refused
    } cases[] = {
        {"010", "10"},
        {"0x10", "16"},
        {"0X1f", "31"},
        {"4294967295", "4294967295"},
        {"0xffffffff", "4294967295"},
        {"0", "0"},
        {"08", "8"},
        {"0x", nullptr},
        {" 1", nullptr},
        {"1 ", nullptr},
        {"+1", nullptr},
        {"0x1g", nullptr},
        {"1e3", nullptr},
        {"0x100000000", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const Result set = RunQvreg({"set", "--dword", kVolt, "N", c.text});
        if (!c.stored) {
            EXPECT_EQ(set.status, 1) << "'" << c.text << "'";
            continue;
        }
        EXPECT_EQ(set.status, 0) << c.text << ": " << set.err;
        // The query prints a dword in decimal whichever notation set it.
        EXPECT_EQ(RunQvreg({"query", kVolt, "N"}).out, std::string(c.stored) + "\n") << c.text;
    }
}

TEST_F(Qvreg, DeepKeysGrowTheStoreWithTheFileNotFaster) {
    // The deepest path with the longest names: each key costs its own name, not the path above it.
    std::string text = "REGEDIT4\n[HKEY_LOCAL_MACHINE";
    // 512 levels of a backslash and 255 letters make about 131,000 characters. If each key stored
    // its full path, the sum 256 * (1 + 2 + ... + 512) would be some 33.6 million bytes, far above
    // the bound of 16 times the text, about 2.1 million.
    for (int i = 0; i < 512; ++i)
        text += "\\" + std::string(255, static_cast<char>('a' + i % 26));
    text += "]\n\"x\"=\"1\"\n";
    const Result run = RunQvreg({"import", WriteFile("deep.reg", text)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::uintmax_t bytes = 0;
    // The write-ahead log counts too, as the new pages may still be in it and not yet in the
    // database file. A file that does not exist adds nothing.
    for (const char* name : {"registry.db", "registry.db-wal"}) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(m_state.file(name), ec);
        bytes += ec ? 0 : size;
    }
    EXPECT_LT(bytes, 16 * text.size()) << "a file of " << text.size() << " bytes made a store of " << bytes;
}

TEST_F(Qvreg, ImportFromStandardInputWithDeletions) {
    ASSERT_EQ(RunQvreg({"set", kVolt, "Flag", "1"}).status, 0);
    ASSERT_EQ(RunQvreg({"set", kVolt, "Alarm", "1"}).status, 0);
    ASSERT_EQ(RunQvreg({"set", "HKLM\\SOFTWARE\\QV3820\\TEMP\\Deep", "Flag", "1"}).status, 0);
    // A byte order mark, CRLF line ends, a comment and blanks around = must all be accepted.
    // Deleting a value or key that is not there is no error in a file, unlike the delete command,
    // which answers with 2.
    const Result run = RunQvreg({"import", "-"}, "\xEF\xBB\xBFREGEDIT4\r\n"
                                                 "\r\n"
                                                 "; a comment\r\n"
                                                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\VOLT]\r\n"
                                                 "\"Alarm\"=-\r\n"
                                                 "\"Missing\"=-\r\n"
                                                 "\"Led\" = \"0\"\r\n"
                                                 "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\TEMP]\r\n"
                                                 "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\NEVER]\r\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Flag, which the file does not mention, must survive: an import merges into a key and does
    // not replace it.
    EXPECT_EQ(RunQvreg({"query", kVolt}).out, "\"Flag\"=\"1\"\n\"Led\"=\"0\"\n");
    EXPECT_EQ(RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820\\TEMP"}).status, 2);
}

TEST_F(Qvreg, DefaultsWritesTheMissingSettings) {
    // Set beforehand to show that defaults fills gaps only: this 0 must still be there afterwards,
    // while Alarm and Timeout appear.
    ASSERT_EQ(RunQvreg({"set", kVolt, "Flag", "0"}).status, 0);
    const Result run = RunQvreg({"defaults"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(RunQvreg({"query", kVolt, "Flag"}).out, "0\n");
    EXPECT_EQ(RunQvreg({"query", kVolt, "Alarm"}).out, "1\n");
    EXPECT_EQ(RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820\\WDT", "Timeout"}).out, "5\n");
}

TEST_F(Qvreg, TheSampleInstallationDataImports) {
    const Result run = RunQvreg({"import", std::string(QV_SOURCE_DIR) + "/install/qv3820-sample.reg"});
    ASSERT_EQ(run.status, 0) << run.err;
    struct Case {
        const char* subkey;
        const char* item;
        unsigned long time;
    } entries[] = {{"00", "Never", 0}, {"01", "After 5 minutes", 300}};
    for (const Case& c : entries) {
        // Read in this process through the settings class, which uses the same QV_STATE_DIR as the
        // child that imported. Its path starts below SOFTWARE\QV3820, as the query after the loop
        // spells out.
        CQV_Registry reg(CString("MIRROR\\Policies\\") + c.subkey);
        char item[20] = {};
        // Neither of the expected times, so a call that left the variable alone would not pass for
        // the entry whose time is 0.
        unsigned long time = 99;
        EXPECT_EQ(reg.GetRegTurnoffEntry(item, &time), ERROR_SUCCESS) << c.subkey;
        EXPECT_STREQ(item, c.item);
        EXPECT_EQ(time, c.time);
    }
    EXPECT_EQ(RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820\\MIRROR\\Policies\\02"}).status, 2)
        << "two choices only";
    for (const char* rule : {"00", "01"}) {
        CQV_Registry reg(CString("SMART\\QV-SIM DISK 0\\") + rule);
        // Both rules must have all five values; a single one missing from the sample file fails
        // here by name.
        for (const char* name : {"ID", "Name", "Threshold", "RAWFlag", "RAWMask"}) {
            reg.m_strValueName = name;
            EXPECT_EQ(reg.Read(), ERROR_SUCCESS) << rule << " " << name;
        }
    }
    EXPECT_EQ(RunQvreg({"query", "HKLM\\SOFTWARE\\QV3820\\SMART\\QV-SIM DISK 0\\01", "ID"}).out, "194\n");
}

TEST_F(Qvreg, AStoreThatCannotBeWritten) {
    // The store has to exist before the folder is closed, since the queries below must still find
    // a value in it.
    ASSERT_EQ(RunQvreg({"set", kVolt, "Flag", "1"}).status, 0);
    const std::string file =
        WriteFile("new.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QV3820\\NEW]\n\"x\"=\"1\"\n");
    ::chmod(file.c_str(), 0644);
    // Without write permission on the folder no file can be created in it, nor a side file of the
    // database. It is given back at the end, or the fixture could not remove the folder's
    // contents.
    ASSERT_EQ(::chmod(m_state.path().c_str(), 0555), 0);
    for (const char* name : {"registry.db", "registry.db-wal", "registry.db-shm"})
        ::chmod(m_state.file(name).c_str(), 0444);
    // Permission bits do not hold back root, so the commands run without privileges; what fails is
    // collected in f.
    qv::test::RunUnprivileged([&](qv::test::Failures& f) {
        const Result set = RunQvreg({"set", kVolt, "Flag", "0"});
        qv::test::CheckEq(f, set.status, 1, "set");
        qv::test::Check(f, set.err.find("access denied") != std::string::npos, "set says why: " + set.err);
        const Result import = RunQvreg({"import", file});
        qv::test::CheckEq(f, import.status, 1, "import");
        qv::test::Check(f, import.err.find("nothing was imported") != std::string::npos,
                        "import: " + import.err);
        qv::test::CheckEq(f, RunQvreg({"defaults"}).status, 1, "defaults");
        const Result query = RunQvreg({"query", kVolt, "Flag"});
        // The value must still be 1: reading works on a store that cannot be written, and the
        // refused set to 0 changed nothing.
        qv::test::Check(f, query.status == 0 && query.out == "1\n", "query still reads: " + query.err);
    });
    ::chmod(m_state.path().c_str(), 0755);
}

} // namespace
