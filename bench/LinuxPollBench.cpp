// One poll of the monitor (OnTimer) in supervisor mode with every channel monitored, on the Linux
// backend over the recorded panel tree and on the simulated board, in the same run: CPU time per
// poll. The Linux board, described by install/board.conf.example, reads the tree's hwmon files as
// it would /sys; its lines are the record folder's files in the temporary state folder.
#include "bench/MonitorBenchSetup.h"
#include "devices/common/BoardBackend.h"
#include "devices/linux/LinuxBackend.h"
#include "devices/sim/SimBackend.h"
#include "monitor/MonitorIds.h"
#include "platform/StateDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The process's backend: the simulated board or the Linux board, as the benchmark running says.
class BenchBackend final : public qv::dev::BoardBackend {
public:
    std::string Locate() override { return linux ? "linux" : m_sim.Locate(); }
    qv::dev::BoardInterface* ForThread(const std::string& where) override {
        return where == "linux" ? m_linux.get() : m_sim.ForThread(where);
    }
    bool linux = false;
    std::unique_ptr<qv::hw::LinuxBoard> m_linux;

private:
    qv::sim::SimBackend m_sim;
};

BenchBackend* g_backend = nullptr;

bool MakeLinuxBoard() {
    const std::string record = qv::StatePath("record");
    std::filesystem::create_directories(record + "/gpio/gpiochip0");
    std::ofstream(record + "/gpio/gpiochip0/lines") << "32\n";
    // The example description that ships in install/, which describes the recorded panel.
    std::ifstream example(QV_SOURCE_DIR "/install/board.conf.example");
    const std::string text((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
    qv::hw::ParsedDescription parsed =
        qv::hw::ParseBoardDescription(std::string("sysfs = ") + QV_SOURCE_DIR +
                                      "/tests/data/sysfs/panel\nrecord = " + record + "\n" + text);
    if (!parsed.board)
        return false;
    g_backend->m_linux =
        std::make_unique<qv::hw::LinuxBoard>(*parsed.board, "bench", qv::hw::SeamsFor(*parsed.board));
    return true;
}

void Poll(benchmark::State& state, bool linux) {
    // The board's record folder lies in the benchmark's state folder.
    if (linux && !g_backend->m_linux && !MakeLinuxBoard()) {
        state.SkipWithError("the board description does not parse");
        return;
    }
    g_backend->linux = linux;
    qv::bench::BenchMonitor monitor(true);
    for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT"})
        qv::bench::SetSetting(key, "Flag", "1");
    qv::bench::SetSetting("INPUT", "Flag2", "1");
    if (!monitor.Start()) {
        state.SkipWithError("the monitor did not start");
        return;
    }
    for (auto _ : state)
        monitor.Dlg().OnTimer(kPollTimerId);
    // What the board read, so a board that only failed fast cannot pass for a fast one.
    int mv = 0;
    state.counters["12v_mV"] = monitor.Dlg().GetCurrentVolt(2, &mv) == 1 ? mv : -1;
    int celsius = 0;
    state.counters["cpu_C"] = monitor.Dlg().GetCurrentTemp(8, &celsius) == 1 ? celsius : -1;
}

void BM_PollSimulatedBoard(benchmark::State& state) {
    Poll(state, false);
}
void BM_PollLinuxRecordedTree(benchmark::State& state) {
    Poll(state, true);
}
BENCHMARK(BM_PollSimulatedBoard)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PollLinuxRecordedTree)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    auto backend = std::make_unique<BenchBackend>();
    g_backend = backend.get();
    if (!qv::dev::UseBackend(std::move(backend)))
        return 1;
    return qv::bench::RunInTempStateDir(argc, argv);
}
