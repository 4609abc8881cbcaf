// The metrics file: its text (families with HELP and TYPE, no sample for a reading not made,
// units, label escaping), its writer (whole files only, names refused, one report per failing
// period, never waiting), and the monitor's values against the board while +12V fails and after
// Reset, in both modes (supervisor mode reads the values for its display, user mode in the
// metrics step).
#include "MonitorFixture.h"

#include "monitor/MetricsFile.h"
#include "monitor/MetricsText.h"
#include "monitor/MetricsWriter.h"
#include "platform/window/ModalScript.h"
#include "tests/support/SyslogSink.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

using namespace qv::test;
using qv::monitor::FormatMetrics;
using qv::monitor::MetricsSnapshot;
using qv::monitor::MetricsWriter;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "name{labels}" -> value text, and every family's HELP and TYPE seen before its samples.
struct Parsed {
    // Values stay text, so the tests also check the number of decimals: "13.500" is not "13.5".
    std::map<std::string, std::string> samples;
    bool familiesDeclaredFirst = true;
};

// Reads the text line by line and tracks how far each family is declared. A sample whose family
// has not had HELP and then TYPE gauge, in that order, clears familiesDeclaredFirst but is still
// stored, so its value can be checked as well.
Parsed Parse(const std::string& text) {
    Parsed p;
    std::map<std::string, int> declared; // 1 HELP, 2 HELP and TYPE
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# HELP ", 0) == 0) {
            // The name starts after the 7 characters of "# HELP " and runs to the next space.
            declared[line.substr(7, line.find(' ', 7) - 7)] = 1;
        } else if (line.rfind("# TYPE ", 0) == 0) {
            const std::string name = line.substr(7, line.find(' ', 7) - 7);
            // A TYPE without an earlier HELP, or of a kind other than gauge, does not complete the
            // declaration, so the family's samples are then counted as undeclared.
            if (declared[name] == 1 && line.substr(7 + name.size()) == " gauge")
                declared[name] = 2;
        } else {
            // The value follows the last space, not the first, because label values may hold
            // spaces, as in model="QV-SIM DISK 0".
            const std::size_t space = line.rfind(' ');
            const std::string series = line.substr(0, space);
            // The family is the part before "{". A series without labels has no brace, so find
            // gives npos and substr keeps the whole name. An unknown family is entered with 0,
            // which also fails the test.
            if (declared[series.substr(0, series.find('{'))] != 2)
                p.familiesDeclaredFirst = false;
            p.samples[series] = line.substr(space + 1);
        }
    }
    return p;
}

// "(none)" keeps a missing series apart from one whose value is 0, which is what the tests on
// readings not made depend on.
std::string Sample(const Parsed& p, const std::string& series) {
    auto it = p.samples.find(series);
    return it == p.samples.end() ? "(none)" : it->second;
}

} // namespace

TEST(MetricsText, UnitsLabelsAndNoSampleForAReadingNotMade) {
    MetricsSnapshot s;
    s.channel[2].monitored = 1;
    s.channel[2].value.Set(1, 13500);
    s.channel[2].upper.Set(1, 13200);
    s.channel[2].lower.Set(1, 10800);
    s.channel[4].value.Set(1, -500);
    s.channel[8].value.Set(1, 45);
    s.channel[2].event.Set(1, 1);
    s.channel[2].inError = 1;
    s.channel[3].value.Set(0, 999); // a failed read
    s.err = 0x0008;
    s.alarm.Set(1, 1);
    s.msSinceReload = 1005;
    const Parsed p = Parse(FormatMetrics(s));
    EXPECT_TRUE(p.familiesDeclaredFirst);
    struct Case {
        const char* series;
        const char* value;
    } cases[] = {
        {"qv3820_voltage_volts{channel=\"+12V\"}", "13.500"},
        {"qv3820_voltage_upper_limit_volts{channel=\"+12V\"}", "13.200"},
        {"qv3820_voltage_lower_limit_volts{channel=\"+12V\"}", "10.800"},
        {"qv3820_voltage_volts{channel=\"-12V\"}", "-0.500"},
        {"qv3820_temperature_celsius{channel=\"CPU\"}", "45"},
        {"qv3820_channel_monitored{channel=\"+12V\"}", "1"},
        {"qv3820_channel_monitored{channel=\"Univesal Input1\"}", "0"},
        {"qv3820_channel_event{channel=\"+12V\"}", "1"},
        {"qv3820_channel_error{channel=\"+12V\"}", "1"},
        {"qv3820_status_err", "8"},
        {"qv3820_output_on{output=\"alarm\"}", "1"},
        {"qv3820_voltage_volts{channel=\"-5.0V\"}", "(none)"}, // read failed
        {"qv3820_voltage_volts{channel=\"+3.3V\"}", "(none)"}, // not read
        {"qv3820_output_on{output=\"lamp\"}", "(none)"},       // not read
        {"qv3820_watchdog_since_reload_seconds", "1.005"},
        {"qv3820_smart_status{disk=\"0\",model=\"\",status=\"No Error\"}", "(none)"}, // not checked
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sample(p, c.series), c.value) << c.series;
    EXPECT_EQ(Sample(Parse(FormatMetrics(MetricsSnapshot{})), "qv3820_watchdog_since_reload_seconds"),
              "(none)")
        << "never reloaded";
}

// A formatter kept from poll to poll writes what a fresh one writes, whichever group of families
// changed since its last file (and a change back again).
TEST(MetricsText, AKeptFormatterWritesWhatAFreshOneWrites) {
    using Change = void (*)(MetricsSnapshot&);
    const Change changes[] = {
        [](MetricsSnapshot&) {},
        [](MetricsSnapshot& s) { s.channel[2].value.Set(1, 13800); },
        [](MetricsSnapshot& s) { s.channel[2].inError = 1; },
        [](MetricsSnapshot& s) { s.errorPeriod = 1; },
        [](MetricsSnapshot& s) { s.msSinceReload = 250; },
        [](MetricsSnapshot& s) { s.watchdogRunning.Set(1, 1); },
        [](MetricsSnapshot& s) { s.diskState[1].Set(1, 2); },
        [](MetricsSnapshot& s) { s.smart[0].model = "DISK \"0\""; },
        [](MetricsSnapshot& s) { s.err = 4; },
        [](MetricsSnapshot& s) { s.alarm.Set(1, 1); },
        [](MetricsSnapshot& s) { s.channel[2].value.Set(1, 12000); },
        [](MetricsSnapshot& s) { s = MetricsSnapshot{}; },
    };
    qv::monitor::MetricsFormatter kept;
    MetricsSnapshot s;
    int step = 0;
    for (Change change : changes) {
        change(s);
        EXPECT_EQ(kept.Format(s), FormatMetrics(s)) << "after change " << step;
        EXPECT_EQ(kept.Format(s), FormatMetrics(s)) << "the same snapshot again, after change " << step;
        ++step;
    }
}

TEST(MetricsText, LabelValuesStayOneValidLine) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"QV-SIM DISK 0", "QV-SIM DISK 0"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines"},
        {std::string("tab\tbell\a\x7f"), "tab?bell??"},
        {"\xc3\xa9t\xff", "??t?"}, // bytes of a drive, not text
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::monitor::EscapeLabelValue(c.in), c.out) << c.in;
}

class MetricsWriterTest : public StateDirTest {
protected:
    // The writer calls the report function on its own thread, hence the mutex. The tests index
    // m_reports without it only after WaitIdle has returned.
    std::vector<std::string> m_reports;
    std::mutex m_mutex;
    MetricsWriter::ReportFunction Recorder() {
        return [this](const std::string& m) {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(m);
        };
    }
    size_t Reports() {
        std::lock_guard lock(m_mutex);
        return m_reports.size();
    }
};

// The file is always whole, replaced in one step; while the monitor runs only its hidden spare is
// beside it, and nothing once the writer is gone.
TEST_F(MetricsWriterTest, TheFileIsReplacedWholeAndNothingElseIsLeftInItsFolder) {
    const std::string path = m_state.file("qv3820.prom");
    auto others = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_state.path()))
            if (entry.path().filename() != "qv3820.prom")
                names.push_back(entry.path().filename().string());
        return names;
    };
    {
        MetricsWriter writer(Recorder());
        MetricsSnapshot s;
        for (int n = 0; n < 4; ++n) {
            s.channel[2].value.Set(1, 12000 + n * 1000); // texts of more than one length
            writer.Offer(path, s);
            ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(5)));
            EXPECT_EQ(ReadFile(path), FormatMetrics(s)) << n;
        }
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        EXPECT_EQ(others(), std::vector<std::string>{".qv3820.prom.spare"}) << "a temporary file was left";
        EXPECT_EQ(writer.Written(), 4u);
        EXPECT_EQ(Reports(), 0u);
    }
    EXPECT_EQ(others(), std::vector<std::string>{});
}

// Each poll's file is a file of its own to whoever opened the one before: after the first writes
// no file is made any more (the two names exchange their files), and a file removed or replaced
// under the writer is written anew, whole.
TEST_F(MetricsWriterTest, TheFileAndItsSpareTakeTurnsAndAreMadeAnewWhenDisturbed) {
    const std::string path = m_state.file("qv3820.prom");
    qv::monitor::MetricsFile file;
    auto inode = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    ASSERT_EQ(file.Write(path, "one\n"), "");
    ASSERT_EQ(file.Write(path, "two, longer\n"), "");
    const ino_t a = inode();
    ASSERT_EQ(file.Write(path, "3\n"), "");
    const ino_t b = inode();
    ASSERT_EQ(file.Write(path, "four\n"), "");
    EXPECT_EQ(ReadFile(path), "four\n");
    EXPECT_NE(a, b);
    EXPECT_EQ(inode(), a) << "the two files take turns";
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(file.Write(path, "five\n"), "");
    EXPECT_EQ(ReadFile(path), "five\n");
    std::ofstream(path) << "someone else's";
    ASSERT_EQ(file.Write(path, "six\n"), "");
    EXPECT_EQ(ReadFile(path), "six\n");
    ASSERT_EQ(::unlink((m_state.path() + "/.qv3820.prom.spare").c_str()), 0);
    ASSERT_EQ(file.Write(path, "seven\n"), "");
    ASSERT_EQ(file.Write(path, "eight\n"), "");
    EXPECT_EQ(ReadFile(path), "eight\n");
}

// A text goes over the spare's old one, which may be longer (a spare an earlier run left, the text
// before last) or as long: every file read holds the text written and nothing after it.
TEST_F(MetricsWriterTest, EachTextIsTheWholeFileWhateverTheSpareHeldBefore) {
    const std::string path = m_state.file("qv3820.prom");
    std::ofstream(m_state.path() + "/.qv3820.prom.spare") << "a spare left by an earlier run, long\n";
    qv::monitor::MetricsFile file;
    for (const char* text : {"1\n", "22\n", "a longer text\n", "333\n", "4444\n", "4444\n", "5\n", "\n"}) {
        ASSERT_EQ(file.Write(path, text), "");
        EXPECT_EQ(ReadFile(path), text);
    }
}

// An idle monitor's text, the same poll after poll, is still written every time (a collector
// tells a dead monitor by the file's age), over itself: the file keeps its place; a text that
// differs goes by the spare again, and what someone wrote into the file is written over.
TEST_F(MetricsWriterTest, TheSameTextIsWrittenOverItselfAndStillRenewsTheFile) {
    const std::string path = m_state.file("qv3820.prom");
    qv::monitor::MetricsFile file;
    const auto stat = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st;
    };
    ASSERT_EQ(file.Write(path, "idle\n"), "");
    ASSERT_EQ(file.Write(path, "idle\n"), "");
    const ino_t kept = stat().st_ino;
    for (int poll = 0; poll < 3; ++poll) {
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        ASSERT_EQ(file.Write(path, "idle\n"), "");
        EXPECT_EQ(stat().st_ino, kept) << "no exchange for the same text";
        EXPECT_GT(stat().st_mtim.tv_sec, 1000000000) << "the file was not written";
        EXPECT_EQ(ReadFile(path), "idle\n");
    }
    std::ofstream(path, std::ios::in | std::ios::out) << "IDLE";
    ASSERT_EQ(file.Write(path, "idle\n"), "");
    EXPECT_EQ(ReadFile(path), "idle\n");
    ASSERT_EQ(file.Write(path, "busy\n"), "");
    EXPECT_NE(stat().st_ino, kept);
    EXPECT_EQ(ReadFile(path), "busy\n");
    ASSERT_EQ(file.Write(path, "idle\n"), "");
    EXPECT_EQ(stat().st_ino, kept);
    EXPECT_EQ(ReadFile(path), "idle\n");
}

// Something other than a file at the name (a folder, a symbolic link an administrator made) is
// left as it is and told, instead of being moved aside under a hidden name or replaced.
TEST_F(MetricsWriterTest, WhatIsNotAFileAtTheNameIsLeftAlone) {
    namespace fs = std::filesystem;
    MetricsWriter writer(Recorder());
    const std::string elsewhere = m_state.file("elsewhere.prom");
    std::ofstream(elsewhere) << "# kept\n";
    const struct {
        const char* name;
        void (*make)(const std::string& path, const std::string& elsewhere);
        bool (*intact)(const std::string& path, const std::string& elsewhere);
    } cases[] = {
        {"folder.prom",
         [](const std::string& path, const std::string&) {
             fs::create_directory(path);
             std::ofstream(path + "/kept.txt") << "kept\n";
         },
         [](const std::string& path, const std::string&) {
             return fs::is_directory(path) && ReadFile(path + "/kept.txt") == "kept\n";
         }},
        {"link.prom", [](const std::string& path, const std::string& to) { fs::create_symlink(to, path); },
         [](const std::string& path, const std::string& to) {
             return fs::is_symlink(path) && fs::read_symlink(path) == to && ReadFile(to) == "# kept\n";
         }},
    };
    MetricsSnapshot s;
    for (const auto& c : cases) {
        const std::string path = m_state.file(c.name);
        c.make(path, elsewhere);
        const size_t reports = Reports();
        writer.Offer(path, s);
        ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(5)));
        EXPECT_TRUE(c.intact(path, elsewhere)) << c.name;
        ASSERT_EQ(Reports(), reports + 1) << c.name;
        EXPECT_NE(m_reports.back().find(path), std::string::npos) << m_reports.back();
        fs::remove_all(path);
        writer.Offer(m_state.file("qv3820.prom"), s); // a file that can be written ends the period
        ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(5)));
    }
    EXPECT_EQ(writer.Written(), std::size(cases));
    int others = 0;
    for (const auto& entry : fs::directory_iterator(m_state.path()))
        others += entry.path().filename() != "elsewhere.prom" && entry.path().filename() != "qv3820.prom" &&
                  entry.path().filename() != ".qv3820.prom.spare"; // the writer's own, beside its file
    EXPECT_EQ(others, 0) << "something was moved aside or left";
}

// MetricsFileProblem returns an empty text for an accepted name and a reason otherwise. The name
// must be absolute, end in ".prom" and have something before that ending: "/qv.prom" passes, while
// a file called just ".prom" does not.
TEST(MetricsFileName, OnlyAnAbsoluteNameEndingInProm) {
    struct Case {
        const char* path;
        bool accepted;
    } cases[] = {
        {"/var/lib/prometheus/node-exporter/qv3820.prom", true},
        {"/qv.prom", true},
        {"qv3820.prom", false},
        {"./qv3820.prom", false},
        {"/home/operator/.bashrc", false},
        {"/var/lib/node-exporter/qv3820.prom.txt", false},
        {"/var/lib/node-exporter/.prom", false},
        {"/var/lib/node-exporter/", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::monitor::MetricsFileProblem(c.path).empty(), c.accepted) << c.path;
}

// Two periods of failures with one good write between them: three offers into a missing folder,
// then two with a relative name. That makes 3 + 2 = 5 failures but only 2 reports.
TEST_F(MetricsWriterTest, AFailingFileIsReportedOncePerPeriodOfFailures) {
    MetricsWriter writer(Recorder());
    const std::string folder = m_state.file("exporter");
    const std::string path = folder + "/qv3820.prom";
    MetricsSnapshot s;
    // A failed ASSERT inside this lambda leaves the lambda only. The test itself goes on to its
    // next line.
    auto offer = [&](const std::string& p) {
        writer.Offer(p, s);
        ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(5)));
    };
    for (int n = 0; n < 3; ++n)
        offer(path); // the folder is missing
    EXPECT_EQ(Reports(), 1u);
    EXPECT_NE(m_reports[0].find(path), std::string::npos) << m_reports[0];
    // With the folder there, the same path can be written. This success ends the first period, so
    // that the next failure is reported again.
    std::filesystem::create_directory(folder);
    offer(path);
    EXPECT_EQ(writer.Written(), 1u);
    offer("relative.prom");
    offer("relative.prom");
    EXPECT_EQ(Reports(), 2u); // a new period of failures
    EXPECT_NE(m_reports[1].find("relative.prom"), std::string::npos) << m_reports[1];
    EXPECT_EQ(writer.Failures(), 5u);
}

// Without a report function of its own the writer tells syslog, through the system's one path.
TEST_F(MetricsWriterTest, AFailingFileIsToldToSyslogOnce) {
    qv::test::SyslogSink syslog(m_state.path());
    MetricsWriter writer;
    const std::string path = m_state.file("exporter/qv3820.prom");
    for (int n = 0; n < 3; ++n) {
        writer.Offer(path, MetricsSnapshot{});
        ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(5)));
    }
    const auto told = syslog.WaitFor(path, 2000);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0], testing::MatchesRegex("<11>.* qvwatch\\[[0-9]+\\]: .*"));
}

// Holds the writer's thread inside its report function, offers many snapshots meanwhile and
// measures how long the calls take. "held.prom" is used for the hold because a relative name is
// refused, and a refusal calls the report function.
TEST_F(MetricsWriterTest, OfferNeverWaitsForTheWriter) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> reports{0};
    MetricsWriter writer([&](const std::string&) {
        ++reports;
        released.wait(); // the writer's thread is held, as by a hung folder
    });
    MetricsSnapshot s;
    writer.Offer("held.prom", s);
    // Waits up to 500 times 10 ms, about 5 seconds, for the thread to enter the report function.
    // Offers made before that could be taken up by a free thread, and the test would prove
    // nothing.
    for (int n = 0; n < 500 && reports.load() == 0; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(reports.load(), 1) << "the writer's thread did not take the refused name";
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < 50; ++n)
        writer.Offer(m_state.file("qv3820.prom"), s);
    const auto took = std::chrono::steady_clock::now() - start;
    // A generous bound for 50 calls. If even one Offer waited for the held thread it would not
    // return at all, since the release comes only after the loop.
    EXPECT_LT(took, std::chrono::milliseconds(500));
    // Must come before WaitIdle, because the writer cannot become idle while its thread is held.
    release.set_value();
    ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(5)));
    // Of the 50 snapshots offered during the hold only the last is written, and the refused name
    // does not count as written.
    EXPECT_EQ(writer.Written(), 1u) << "snapshots that waited are replaced by the newest";
    EXPECT_EQ(reports.load(), 1);
}

class MonitorMetricsTest : public MonitorTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        m_path = m_state.file("qv3820.prom");
        ::setenv("QV_METRICS_FILE", m_path.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("QV_METRICS_FILE"); }
    Parsed PollAndRead() {
        PollOnce();
        EXPECT_TRUE(m_dlg->m_metricsExport.m_writer.WaitIdle(std::chrono::seconds(5)));
        return Parse(ReadFile(m_path));
    }
    std::string m_path;
};

// Takes one board through good, failing, repaired and Reset, with one poll before each reading of
// the file. The voltage follows the board at once, while the channel's error stays at 1 after the
// repair until Reset clears it.
TEST_P(MonitorMetricsTest, ValuesFollowTheBoardWhile12VFailsAndAfterReset) {
    Start(GetParam());
    Parsed p = PollAndRead();
    EXPECT_TRUE(p.familiesDeclaredFirst);
    EXPECT_EQ(Sample(p, "qv3820_voltage_volts{channel=\"+12V\"}"), "12.000");
    EXPECT_EQ(Sample(p, "qv3820_voltage_upper_limit_volts{channel=\"+12V\"}"), "13.200");
    EXPECT_EQ(Sample(p, "qv3820_temperature_upper_limit_celsius{channel=\"CPU\"}"), "64");
    EXPECT_EQ(Sample(p, "qv3820_channel_error{channel=\"+12V\"}"), "0");
    EXPECT_EQ(Sample(p, "qv3820_watchdog_running"), "1");
    EXPECT_EQ(Sample(p, "qv3820_watchdog_period_seconds"), "5");
    EXPECT_EQ(Sample(p, "qv3820_smart_status{disk=\"0\",model=\"QV-SIM DISK 0\",status=\"No Error\"}"), "0");

    // 13500 mV is above the upper limit of 13.200 V read above, so the event, the error, the error
    // period and the alarm output must all appear after a single poll.
    ASSERT_TRUE(m_board->SetValue(2, 13500)); // +12V out of range
    p = PollAndRead();
    EXPECT_EQ(Sample(p, "qv3820_voltage_volts{channel=\"+12V\"}"), "13.500");
    EXPECT_EQ(Sample(p, "qv3820_channel_event{channel=\"+12V\"}"), "1");
    EXPECT_EQ(Sample(p, "qv3820_channel_error{channel=\"+12V\"}"), "1");
    EXPECT_EQ(Sample(p, "qv3820_error_period"), "1");
    EXPECT_EQ(Sample(p, "qv3820_status_err"), "8"); // bit 3: +12V
    EXPECT_EQ(Sample(p, "qv3820_output_on{output=\"alarm\"}"), "1");

    ASSERT_TRUE(m_board->SetValue(2, 12000));
    p = PollAndRead(); // repaired, but latched until Reset
    EXPECT_EQ(Sample(p, "qv3820_channel_error{channel=\"+12V\"}"), "1");
    // The answer is set up first, because a modal box opened inside OnReset would keep that call
    // from returning.
    AnswerNextBox(5500);
    m_dlg->OnReset();
    p = PollAndRead();
    EXPECT_EQ(Sample(p, "qv3820_voltage_volts{channel=\"+12V\"}"), "12.000");
    EXPECT_EQ(Sample(p, "qv3820_channel_event{channel=\"+12V\"}"), "0");
    EXPECT_EQ(Sample(p, "qv3820_channel_error{channel=\"+12V\"}"), "0");
    EXPECT_EQ(Sample(p, "qv3820_error_period"), "0");
    EXPECT_EQ(Sample(p, "qv3820_status_err"), "0");
    EXPECT_EQ(Sample(p, "qv3820_output_on{output=\"alarm\"}"), "0");
}

TEST_P(MonitorMetricsTest, ANotMonitoredChannelHasNoValueAndAFolderThatCannotBeWrittenStopsNoPoll) {
    SetSetting("TEMP", "Flag", "0");
    ::setenv("QV_METRICS_FILE", m_state.file("missing/qv3820.prom").c_str(), 1);
    Start(GetParam());
    int boxes = 0;
    qv::window::ScriptNextModal([&](CDialog&) { ++boxes; });
    const int before = m_dlg->m_nPolls;
    for (int n = 0; n < 3; ++n) {
        PollOnce();
        EXPECT_TRUE(m_dlg->m_metricsExport.m_writer.WaitIdle(std::chrono::seconds(5)));
    }
    EXPECT_EQ(m_dlg->m_nPolls - before, 3);
    EXPECT_EQ(boxes, 0) << "a metrics file is never worth a box";
    EXPECT_EQ(m_dlg->m_metricsExport.m_writer.Failures(), 3u);

    ::setenv("QV_METRICS_FILE", m_path.c_str(), 1);
    const Parsed p = PollAndRead();
    EXPECT_EQ(Sample(p, "qv3820_channel_monitored{channel=\"CPU\"}"), "0");
    EXPECT_EQ(Sample(p, "qv3820_temperature_celsius{channel=\"CPU\"}"), "(none)");
    EXPECT_EQ(Sample(p, "qv3820_voltage_volts{channel=\"+5.0V\"}"), "5.000");
}

// A reload the driver refused is no reload: the time since the last one keeps growing.
TEST_P(MonitorMetricsTest, AFailedReloadIsNotCountedAsOne) {
    Start(GetParam());
    Parsed p = PollAndRead();
    ASSERT_NE(Sample(p, "qv3820_watchdog_since_reload_seconds"), "(none)");
    EXPECT_LT(std::stod(Sample(p, "qv3820_watchdog_since_reload_seconds")), 0.2);
    ASSERT_TRUE(m_board->SetCallFailing(qv::sim::Call::SetWdtCounter, true));
    PollAndRead();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    p = PollAndRead();
    EXPECT_GE(std::stod(Sample(p, "qv3820_watchdog_since_reload_seconds")), 0.3);
}

TEST_F(MonitorTest, NoMetricsFileUnlessOneIsNamed) {
    ::unsetenv("QV_METRICS_FILE");
    Start(true);
    PollOnce();
    EXPECT_TRUE(m_dlg->m_metricsExport.m_writer.WaitIdle(std::chrono::seconds(5)));
    EXPECT_EQ(m_dlg->m_metricsExport.m_writer.Written() + m_dlg->m_metricsExport.m_writer.Failures(), 0u);
    SetSetting("EXPORT", "MetricsFile", m_state.file("from-settings.prom").c_str());
    PollOnce();
    EXPECT_TRUE(m_dlg->m_metricsExport.m_writer.WaitIdle(std::chrono::seconds(5)));
    EXPECT_NE(ReadFile(m_state.file("from-settings.prom")).find("qv3820_voltage_volts"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothModes, MonitorMetricsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                             // Gives the two runs readable names in the test list instead of index
                             // numbers.
                             return mode.param ? "Supervisor" : "User";
                         });
