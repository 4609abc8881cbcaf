// One poll of the monitor (OnTimer) with every channel failing and every error action enabled
// except shutdown, on the simulated board in a temporary state folder.
// BM_EventPoll: CPU time per poll once the first poll has started the actions, so each later poll
// re-reads every setting, asks the driver and gives every failing channel to the event engine,
// which finds its actions latched.
// BM_FirstFailingPoll: wall time of the first poll of an error period, which writes every channel's
// error and action records (69) to the event log; each iteration begins a new period with the
// operator's Reset (target: under 4 ms). With event_log:0 the items' "Event" settings are off, so
// the difference is what the records cost.
#include "bench/MonitorBenchSetup.h"

#include "devices/sim/Board.h"
#include "monitor/MonitorIds.h"
#include "platform/EventLogReader.h"
#include "platform/window/CDialog.h"
#include "platform/window/ModalScript.h"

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

// The board with every channel failing and a started monitor with every action enabled; false
// (the benchmark skipped) when either cannot be set up.
bool SetUpFailingMonitor(benchmark::State& state, qv::sim::Board& board, qv::bench::BenchMonitor& monitor) {
    ::setenv("QV_BEEP_SCALE", "0", 1); // no tone may block the window thread
    ::setenv("QV_BEEP_DEVICE", "none", 1);
    if (!board.IsOpen() || !board.Reset() || !FailEveryChannel(board)) {
        state.SkipWithError("the board could not be set up");
        return false;
    }
    EnableEveryAction();
    if (!monitor.Start()) {
        state.SkipWithError("the monitor did not start");
        return false;
    }
    return true;
}

void BM_EventPoll(benchmark::State& state) {
    qv::sim::Board board;
    qv::bench::BenchMonitor monitor(state.range(0) == 1);
    if (!SetUpFailingMonitor(state, board, monitor))
        return;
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

// The operator's Reset, confirmed: a new error period. The events raised by hand are raised again;
// the readings out of their limits latch again by themselves.
void ResetErrorPeriod(CMonitorDlg& dlg, qv::sim::Board& board) {
    qv::window::ScriptNextModal([](CDialog& box) { qv::window::PressButton(box, 5500); });
    dlg.OnReset();
    for (int channel : {11, 13, 14})
        board.RaiseEvent(channel);
}

void BM_FirstFailingPoll(benchmark::State& state) {
    qv::sim::Board board;
    qv::bench::BenchMonitor monitor(false);
    if (!SetUpFailingMonitor(state, board, monitor))
        return;
    if (state.range(0) == 0)
        for (const char* key : {"VOLT", "TEMP", "INPUT", "WDT", "LIGHT", "MIRROR", "SMART"})
            SetSetting(key, "Event", "0");
    CMonitorDlg& dlg = monitor.Dlg();
    std::size_t records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetErrorPeriod(dlg, board);
        const std::size_t before = RecordCount();
        state.ResumeTiming();
        dlg.OnTimer(kPollTimerId);
        state.PauseTiming();
        records = RecordCount() - before;
        state.ResumeTiming();
    }
    state.counters["records_per_poll"] = static_cast<double>(records);
}
BENCHMARK(BM_FirstFailingPoll)
    ->ArgName("event_log")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::RunInTempStateDir(argc, argv);
}
