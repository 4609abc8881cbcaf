/*
 * Finds which of the two disks answer, then checks their SMART attributes when the interval has
 * run out. FindDisks has to run before Poll, because it fills the presence, support and model
 * arrays; a disk not marked present there gets no check and no row. A due Poll takes each present
 * disk through CheckDisk, which reads the tables, writes the log and judges the attributes, and
 * then through AddRow. NoteDisks copies the outcome into the metrics snapshot.
 */
#include "monitor/SmartCheck.h"

#include "devices/common/ChannelTable.h"
#include "monitor/SettingNumbers.h"
#include "monitor/SmartDiskModel.h"
#include "monitor/SmartJudge.h"
#include "settings/CQV_Registry.h"

#include <climits>

namespace qv::monitor {
namespace {

using qv::kSmartChannel;
constexpr const char* kSmartKey = qv::ChannelKey(kSmartChannel); // "SMART"

// The caller picks the setting by a pointer to the member function that reads it. A setting that
// cannot be read leaves nOn at 0, which counts as off.
template <class Read> int SmartFlag(Read read) {
    CQV_Registry reg(kSmartKey);
    int nOn = 0;
    if ((reg.*read)(kSmartKey) == ERROR_SUCCESS)
        reg.GetRegBuffChk(&nOn);
    return nOn;
}

} // namespace

int IsSmartEnabled() {
    return SmartFlag(&CQV_Registry::GetRegFlag);
}

int IsSmartLogEnabled() {
    return SmartFlag(&CQV_Registry::GetRegLogFile);
}

unsigned int SmartPollingSeconds() {
    CQV_Registry reg(kSmartKey);
    if (reg.GetRegPollingTime(kSmartKey) != ERROR_SUCCESS)
        return 0;
    // Kept below the largest value, so the first check still comes at once (m_nSmartTick).
    const std::uint64_t minutes = LeadingDecimal(reg.m_szRegBuff);
    // The limit is tested before multiplying, so the product cannot overflow. With a 32-bit
    // unsigned int the limit is 71582788 minutes: one minute less gives 4294967220 seconds, and
    // anything from the limit up gives 4294967294.
    return minutes >= (UINT_MAX - 1) / 60 ? UINT_MAX - 1 : static_cast<unsigned int>(minutes * 60);
}

void SmartCheck::FindDisks(bool bMirrorDriver) {
    for (int nDisk = 0; nDisk < kDisks; ++nDisk)
        FindDisk(nDisk, bMirrorDriver);
}

void SmartCheck::FindDisk(int nDisk, bool bMirrorDriver) {
    // Both flags start at 1 and are taken back by the step that fails. A disk that does not
    // identify itself loses both; one that identifies itself but cannot use SMART stays present
    // and keeps its row.
    m_bDiskPresent[nDisk] = 1;
    m_bSmartSupported[nDisk] = 1;
    QV_IDENTIFY_DEVICE identify{};
    if (bMirrorDriver) {
        if (!m_mirror.GetSmiIdentifyDevice(nDisk, &identify)) {
            m_bDiskPresent[nDisk] = m_bSmartSupported[nDisk] = 0;
            return;
        }
        TakeModel(identify, m_szModel[nDisk]);
        if (!m_mirror.EnableSmiSMART(nDisk))
            m_bSmartSupported[nDisk] = 0;
        return;
    }
    const int hSmart = OpenSMART(nDisk);
    if (hSmart == -1) {
        m_bDiskPresent[nDisk] = m_bSmartSupported[nDisk] = 0;
        return;
    }
    QV_SMART_VERSION version{};
    if (!GetIdentifyDevice(hSmart, &identify)) {
        m_bDiskPresent[nDisk] = m_bSmartSupported[nDisk] = 0;
    } else {
        TakeModel(identify, m_szModel[nDisk]);
        // The tests stop at the first failure, so a disk whose version and revision are both 0 is
        // never sent the enable command.
        if (!GetSMARTVersion(hSmart, &version) || (version.bVersion == 0 && version.bRevision == 0) ||
            !EnableSMART(hSmart))
            m_bSmartSupported[nDisk] = 0;
    }
    // Reached on success and on failure alike once the disk was opened, so the handle is not left
    // open.
    CloseSMART(hSmart);
}

// m_nSmartTick starts at the largest value and is compared before it is advanced, so the first
// enabled poll checks at once and later checks come every interval + 2 polls.
bool SmartCheck::Poll(bool bMirrorDriver, const SmartRuleSet& rules) {
    const Schedule& schedule = m_schedule.Get([] {
        Schedule s;
        s.enabled = IsSmartEnabled();
        // The interval is read only while the flag is on; otherwise it stays 0 and is not looked
        // at.
        if (s.enabled)
            s.interval = SmartPollingSeconds();
        return s;
    });
    if (!schedule.enabled) {
        m_view.EnableSmartList(false);
        m_view.ClearSmartList();
        for (SmartDiskMetrics& m : m_metrics)
            m.checked = 0;
        // Puts the counter back to the largest value, so that switching SMART on again leads to a
        // check at the first poll with a nonzero interval.
        m_nSmartTick = UINT_MAX;
        return false;
    }
    m_view.EnableSmartList(true);
    const unsigned int nInterval = schedule.interval;
    // An interval of 0 stops the checks but leaves the list enabled, with its rows and the counter
    // as they are.
    if (nInterval == 0)
        return false;
    // With an interval of 60, the 61 polls that find the counter at 0 to 60 only advance it; the
    // next one finds 61 and checks.
    if (nInterval >= m_nSmartTick) {
        ++m_nSmartTick;
        return false;
    }
    m_nSmartTick = 0;
    m_view.ClearSmartList();
    int bAnyError = 0;
    for (int nDisk = 0; nDisk < kDisks; ++nDisk) {
        if (m_bDiskPresent[nDisk] != 1)
            continue;
        int nError = 0;
        if (m_bSmartSupported[nDisk] == 1) {
            const int nRead = CheckDisk(nDisk, bMirrorDriver, rules, &nError);
            // An unreadable disk does not count as an error here, so it does not set off the
            // channel's error step.
            if (nRead == 0) {
                // Not readable once: "Not Support" for the rest of the run, told once.
                m_bSmartSupported[nDisk] = 0;
                m_engine.RecordEventViewerSmart(kSmartChannel, 0, nullptr,
                                                NotSupportText(nDisk, m_szModel[nDisk]));
            } else if (nError > 0) {
                bAnyError = 1;
            }
        }
        AddRow(nDisk, nError);
    }
    // Fail is called at most once per check, however many disks or attributes failed, and not at
    // all when none did.
    return bAnyError == 1 && m_events.Fail(kSmartChannel, nullptr);
}

void SmartCheck::AddRow(int nDisk, int nError) {
    // Support is tested before the error value, because CheckDisk leaves -1 there for a disk it
    // could not read, and that must show as "Not Support", not as "Error".
    const char* status = m_bSmartSupported[nDisk] == 0 ? "Not Support" : nError != 0 ? "Error" : "No Error";
    m_view.AddSmartRow(nDisk, m_szModel[nDisk], status);
    m_metrics[nDisk].checked = 1;
    m_metrics[nDisk].status = m_bSmartSupported[nDisk] == 0 ? 2 : nError != 0 ? 1 : 0;
}

void SmartCheck::NoteDisks(MetricsSnapshot& snapshot) const {
    for (int nDisk = 0; nDisk < kDisks; ++nDisk) {
        // The copy brings the outcome of the last check; presence and model are then set from the
        // start-up arrays, so they are right even before the first check.
        snapshot.smart[nDisk] = m_metrics[nDisk];
        snapshot.smart[nDisk].present = m_bDiskPresent[nDisk];
        snapshot.smart[nDisk].model = m_szModel[nDisk];
    }
}

// Each call opens and closes the disk anew on the library path. The reads are chained and stop at
// the first failure, which may leave one table filled and the other empty, so the tables count
// only when the result is true.
bool SmartCheck::ReadTables(int nDisk, bool bMirrorDriver, QV_SMART_ATTRIBUTE_TABLE& attributes,
                            QV_SMART_THRESHOLD_TABLE& thresholds) {
    int nStatus = 0; // read, not used
    if (bMirrorDriver)
        return m_mirror.EnableSmiSMART(nDisk) && m_mirror.GetSmiSMARTStatus(nDisk, &nStatus) &&
               m_mirror.ReadSmiSMARTAttribute(nDisk, &attributes) &&
               m_mirror.ReadSmiSMARTAttributeThresholds(nDisk, &thresholds);
    const int hSmart = OpenSMART(nDisk);
    if (hSmart == -1)
        return false;
    const bool bRead = EnableSMART(hSmart) && GetSMARTStatus(hSmart, &nStatus) &&
                       ReadSMARTAttribute(hSmart, &attributes) &&
                       ReadSMARTAttributeThresholds(hSmart, &thresholds);
    CloseSMART(hSmart);
    return bRead;
}

// Reads, logs and judges one disk. The error value is set to -1 first and becomes 0 or 1 only
// after the judgement, so a return of 0 always goes with -1.
int SmartCheck::CheckDisk(int nDisk, bool bMirrorDriver, const SmartRuleSet& rules, int* pnError) {
    *pnError = -1;
    QV_SMART_ATTRIBUTE_TABLE attributes{};
    QV_SMART_THRESHOLD_TABLE thresholds{};
    if (!ReadTables(nDisk, bMirrorDriver, attributes, thresholds))
        return 0;
    // The judgement does not wait for the log: a file that cannot be written is told, no more.
    if (IsSmartLogEnabled() && !m_view.WriteSmartLog(nDisk, m_szModel[nDisk], attributes))
        m_view.ShowSmartLogError();

    // Null when no rules exist for this model; the attributes are then judged by the drive's own
    // thresholds alone.
    const QV_SMART_SETTING* pModel = FindModelRules(rules.models, rules.count, m_szModel[nDisk]);
    bool bFailed[QV_SMART_ENTRIES] = {};
    // All entries are judged before the first failure is shown or recorded.
    for (int i = 0; i < QV_SMART_ENTRIES; ++i)
        bFailed[i] = Failed(JudgeAttribute(attributes.entry[i], thresholds, pModel));

    int bAnyFailed = 0;
    for (int i = 0; i < QV_SMART_ENTRIES; ++i) {
        if (!bFailed[i])
            continue;
        bAnyFailed = 1;
        m_view.ShowErrorSeen();
        RecordFailedAttribute(nDisk, attributes.entry[i], pModel);
    }
    *pnError = bAnyFailed;
    return 1;
}

// Text 2 with the attribute's 12 bytes as the drive gave them, once per attribute and disk in a run.
void SmartCheck::RecordFailedAttribute(int nDisk, const QV_SMART_ATTRIBUTE& attribute,
                                       const QV_SMART_SETTING* pModel) {
    CQV_Registry reg(kSmartKey);
    int nEvent = 0;
    if (reg.GetRegEventFlag(kSmartKey) == ERROR_SUCCESS)
        reg.GetRegBuffChk(&nEvent);
    // The order matters: NoteLoggedOnce marks the attribute as written, so it may be asked only
    // when events are on. A failure seen while they are off stays unmarked and can still be
    // recorded later in the run.
    if (nEvent != 1 || !NoteLoggedOnce(m_SmartLogged[nDisk], attribute.bId))
        return;
    // The rule only supplies the name for the text. An attribute that failed the drive's threshold
    // may have no rule, and then the name is empty.
    const QV_SMART_RULE* pRule = pModel ? FindRule(*pModel, attribute.bId) : nullptr;
    QV_ATA_ATTRIBUTE data = QvAtaAttributeOf(attribute);
    m_engine.RecordEventViewerSmart(
        kSmartChannel, sizeof data, reinterpret_cast<char*>(&data),
        AttributeFailedText(attribute.bId, pRule ? pRule->szName : "", nDisk, m_szModel[nDisk]));
    m_engine.m_nRecordFlag[kSmartChannel] = 1;
}

} // namespace qv::monitor
