#pragma once
// SMART of the two disks: which disks answer and their models (found at start-up, through the
// mirror driver when it is open, else through the SMART library), and poll step 13, the check of
// their attributes at the configured interval: a row per disk, the event-log records of failed
// attributes (once per attribute, disk and run) and the error step of channel 14.
#include "core/CQV_Event.h"
#include "devices/qvdrvio/CQV_SmiIoctl.h"
#include "devices/qvsmart/QvSmart.h"
#include "monitor/ChannelEvents.h"
#include "monitor/MetricsSnapshot.h"
#include "monitor/PollView.h"
#include "monitor/SmartEvents.h"
#include "monitor/SmartRules.h"
#include "settings/SettingsMemo.h"

#include <climits>

namespace qv::monitor {

// The per-model rules read at start-up.
struct SmartRuleSet {
    const QV_SMART_SETTING* models = nullptr;
    int count = 0;
};

class SmartCheck {
public:
    static constexpr int kDisks = 2;

    SmartCheck(CQV_SmiIoctl& mirror, CQV_Event& engine, ChannelEvents& events, PollView& view)
        : m_mirror(mirror), m_engine(engine), m_events(events), m_view(view) {}

    // Start-up: which disks answer, their models, whether their SMART can be used; through the
    // mirror driver when bMirrorDriver.
    void FindDisks(bool bMirrorDriver);
    // Step 13 with "Flag" of "SMART" on or off; true when a failed attribute's actions called for
    // the buzzer.
    bool Poll(bool bMirrorDriver, const SmartRuleSet& rules);
    // The next enabled poll checks at once (start, Reset).
    void CheckAtNextPoll() { m_nSmartTick = UINT_MAX; }
    // The disks as the metrics show them.
    void NoteDisks(MetricsSnapshot& snapshot) const;

    unsigned int m_nSmartTick = 0; // polls since the last check
    int m_bDiskPresent[kDisks] = {};
    int m_bSmartSupported[kDisks] = {};
    QV_SMART_LOGGED m_SmartLogged[kDisks][QV_SMART_ENTRIES] = {}; // attributes already in the event log
    char m_szModel[kDisks][QV_MODEL_LENGTH + 1] = {};

private:
    void FindDisk(int nDisk, bool bMirrorDriver);
    // 0 when the disk's SMART data cannot be read; else 1, with *pnError 1 when an attribute
    // failed and 0 when none did.
    int CheckDisk(int nDisk, bool bMirrorDriver, const SmartRuleSet& rules, int* pnError);
    bool ReadTables(int nDisk, bool bMirrorDriver, QV_SMART_ATTRIBUTE_TABLE& attributes,
                    QV_SMART_THRESHOLD_TABLE& thresholds);
    void RecordFailedAttribute(int nDisk, const QV_SMART_ATTRIBUTE& attribute,
                               const QV_SMART_SETTING* pModel);
    void AddRow(int nDisk, int nError);

    CQV_SmiIoctl& m_mirror;
    CQV_Event& m_engine;
    ChannelEvents& m_events;
    PollView& m_view;
    SmartDiskMetrics m_metrics[kDisks];
    // "Flag" of "SMART" and, while it is on, the interval, read again when the settings changed.
    struct Schedule {
        int enabled = 0;
        unsigned int interval = 0;
    };
    qv::SettingsMemo<Schedule> m_schedule;
};

// "Flag" or "Logfile" of "SMART": on only when exactly "1". "Polling" in seconds; 0 when it cannot
// be read.
int IsSmartEnabled();
int IsSmartLogEnabled();
unsigned int SmartPollingSeconds();

} // namespace qv::monitor
