// One poll of the monitor (OnTimer) with every channel failing and every error action enabled
// except shutdown, on the simulated board in a temporary state folder: CPU time per poll once the
// first poll has started the actions, so each later poll re-reads every setting, asks the driver
// and gives every failing channel to the event engine, which finds its actions latched.
#include "bench/MonitorBenchSetup.h"

#include "devices/sim/Board.h"
#include "monitor/MonitorIds.h"
#include "platform/EventLogReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using qv::bench::SetSetting;

// Every item's actions on, shutdown off; INPUT also for its second input.
void EnableEveryAction() {
    for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT", "MIRROR", "SMART"})
        for (const char* name : {"Flag", "Event", "Alarm", "LED", "Buzzer", "Message"})
            SetSetting(key, name, "1");
    for (const char* name : {"Flag2", "Alarm2", "LED2", "Buzzer2", "Message2"})
        SetSetting("INPUT", name, "1");
    for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT"})
        SetSetting(key, "Shutdown", "0");
    SetSetting("INPUT", "Shutdown2", "0");
}

// Every reading above its upper limit, both inputs active (the settings unmask them), the
// backlight failed, and the events without a reading raised by hand.
bool FailEveryChannel(qv::sim::Board& board) {
    auto snapshot = board.Snapshot();
    if (!snapshot)
        return false;
    bool ok = true;
    for (int channel = 0; channel <= 8; ++channel)
        ok = ok && board.SetValue(channel, snapshot->channels[channel].upper + 1000);
    ok = ok && board.SetInput(1, true) && board.SetInput(2, true) && board.SetBacklightFailed(true);
    for (int channel : {11, 13, 14})
        ok = ok && board.RaiseEvent(channel);
    return ok;
}

std::size_t RecordCount() {
    std::vector<qv::EventRecord> records;
    qv::EventLogReader().ReadAll(records);
    return records.size();
}

void BM_EventPoll(benchmark::State& state) {
    ::setenv("QV_BEEP_SCALE", "0", 1); // no tone may block the window thread
    ::setenv("QV_BEEP_DEVICE", "none", 1);
    qv::sim::Board board;
    if (!board.IsOpen() || !board.Reset() || !FailEveryChannel(board)) {
        state.SkipWithError("the board could not be set up");
        return;
    }
    qv::bench::BenchMonitor monitor(state.range(0) == 1);
    EnableEveryAction();
    if (!monitor.Start()) {
        state.SkipWithError("the monitor did not start");
        return;
    }
    CMonitorDlg& dlg = monitor.Dlg();
    const std::size_t recordsAtStart = RecordCount();
    dlg.OnTimer(kPollTimerId); // the first poll records the errors and starts the actions
    int failing = 0;
    for (int latched : dlg.m_nLatched)
        failing += latched;
    const std::size_t recordsBefore = RecordCount();

    for (auto _ : state)
        dlg.OnTimer(kPollTimerId);

    state.counters["channels_failing"] = failing;
    // A latched error period writes nothing more: expected 0.
    state.counters["new_records"] = static_cast<double>(RecordCount() - recordsBefore);
    state.counters["first_poll_records"] = static_cast<double>(recordsBefore - recordsAtStart);
}
BENCHMARK(BM_EventPoll)
    ->ArgName("supervisor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunInTempStateDir(argc, argv);
}
