// CMonitorDlg: SMART -- which disks answer and their models (start-up), the check of their
// attributes at the configured interval (poll step 13), the list rows and the event-log records.
#include "core/ChannelTable.h"
#include "devices/qvsmart/QvSmart.h"
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorIds.h"
#include "monitor/SettingNumbers.h"
#include "monitor/SmartDiskModel.h"
#include "monitor/SmartJudge.h"
#include "settings/CQV_Registry.h"

#include <climits>
#include <cstring>

namespace {

using qv::kSmartChannel;
constexpr const char* kSmartKey = qv::ChannelKey(kSmartChannel); // "SMART"
constexpr int kDisks = 2;

// "Flag" or "Logfile" of "SMART", through the settings store: on only when exactly "1".
template <class Read> int SmartFlag(Read read) {
    // The caller passes the CQV_Registry method that fetches the wanted value. If that fails, the
    // answer is 0, the same as off.
    CQV_Registry reg(kSmartKey);
    int nOn = 0;
    if ((reg.*read)(kSmartKey) == ERROR_SUCCESS)
        reg.GetRegBuffChk(&nOn);
    return nOn;
}

} // namespace

void CMonitorDlg::FindSmartDisks() {
    for (int nDisk = 0; nDisk < kDisks; ++nDisk)
        FindSmartDisk(nDisk);
}

// Starts from "present and supported" and takes away what the disk fails to prove. A disk that
// identifies itself but refuses SMART stays present, so it still gets a row, reading "Not
// Support".
void CMonitorDlg::FindSmartDisk(int nDisk) {
    m_bDiskPresent[nDisk] = 1;
    m_bSmartSupported[nDisk] = 1;
    QV_IDENTIFY_DEVICE identify{};
    // With the mirror driver the disks are reached by number through its own calls, and there is
    // no handle to close.
    if (m_bMirrorDriver == 1) {
        if (!GetSmiIdentifyDevice(nDisk, &identify)) {
            m_bDiskPresent[nDisk] = m_bSmartSupported[nDisk] = 0;
            return;
        }
        qv::monitor::TakeModel(identify, m_szModel[nDisk]);
        if (!EnableSmiSMART(nDisk))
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
        qv::monitor::TakeModel(identify, m_szModel[nDisk]);
        // Version 0.0 counts as no SMART. The tests run in order, so enabling is tried only after
        // a usable version was reported.
        if (!GetSMARTVersion(hSmart, &version) || (version.bVersion == 0 && version.bRevision == 0) ||
            !EnableSMART(hSmart))
            m_bSmartSupported[nDisk] = 0;
    }
    // Reached whether or not the disk identified itself, so an opened handle is closed exactly
    // once.
    CloseSMART(hSmart);
}

int CMonitorDlg::IsSmartEnabled() {
    return SmartFlag(&CQV_Registry::GetRegFlag);
}

int CMonitorDlg::IsSmartLogEnabled() {
    return SmartFlag(&CQV_Registry::GetRegLogFile);
}

// Turns the configured minutes into seconds, which PollSmart counts as polls because one poll runs
// each second. Returns 0 if the setting cannot be read.
unsigned int CMonitorDlg::GetSmartPollingTime() {
    CQV_Registry reg(kSmartKey);
    if (reg.GetRegPollingTime(kSmartKey) != ERROR_SUCCESS)
        return 0;
    // Kept below the largest value, so the first check still comes at once (m_nSmartTick).
    const std::uint64_t minutes = qv::monitor::LeadingDecimal(reg.m_szRegBuff);
    // The test comes before the multiplication so that it cannot overflow: 10 minutes give 600,
    // while 71582788 or more give UINT_MAX - 1.
    return minutes >= (UINT_MAX - 1) / 60 ? UINT_MAX - 1 : static_cast<unsigned int>(minutes * 60);
}

// Step 13. m_nSmartTick starts at the largest value and is compared before it is advanced, so the
// first enabled poll checks at once and later checks come every interval + 2 polls.
void CMonitorDlg::PollSmart(int& bBuzzer) {
    if (!IsSmartEnabled()) {
        m_listSmart.EnableWindow(FALSE);
        if (m_listSmart.GetItemCount() > 0)
            m_listSmart.DeleteAllItems();
        for (qv::monitor::SmartDiskMetrics& m : m_smartMetrics)
            m.checked = 0;
        // Back to the largest value, so switching SMART on again checks at the next poll instead
        // of waiting out an interval.
        m_nSmartTick = UINT_MAX;
        return;
    }
    m_listSmart.EnableWindow(TRUE);
    const unsigned int nInterval = GetSmartPollingTime();
    // Interval 0 means no checks at all; rows already in the list stay.
    if (nInterval == 0)
        return;
    // With an interval of 600, the check sets the tick to 0, the next 601 polls raise it to 601,
    // and the one after that checks again, 602 polls after the last.
    if (nInterval >= m_nSmartTick) {
        ++m_nSmartTick;
        return;
    }
    m_nSmartTick = 0;
    // Emptied only when a check is due, so the previous results stay readable between checks.
    m_listSmart.DeleteAllItems();
    int bAnyError = 0;
    for (int nDisk = 0; nDisk < kDisks; ++nDisk) {
        if (m_bDiskPresent[nDisk] != 1)
            continue;
        // Stays 0 for a disk without SMART support, whose row is then decided by m_bSmartSupported
        // alone.
        int nError = 0;
        if (m_bSmartSupported[nDisk] == 1) {
            const int nRead = CheckSmartDisk(nDisk, &nError);
            if (nRead == 0) {
                // Not readable once: "Not Support" for the rest of the run, told once.
                m_bSmartSupported[nDisk] = 0;
                // Cannot repeat for this disk, because the cleared support flag keeps it out of
                // CheckSmartDisk from now on.
                m_Event.RecordEventViewerSmart(kSmartChannel, 0, nullptr,
                                               qv::monitor::NotSupportText(nDisk, m_szModel[nDisk]));
            } else if (nError > 0) {
                bAnyError = 1;
            }
        }
        AddSmartRow(nDisk, nError);
    }
    // Asked once after both disks, so two failing disks raise a single event. The error bit is set
    // even when ChkEvent does not call for the buzzer.
    if (bAnyError == 1) {
        if (m_Event.ChkEvent(1, kSmartChannel) == 1) {
            EnableItem(IDC_BUZZER_OFF, TRUE);
            bBuzzer = 1;
        }
        SetEcomErrorBit(kSmartChannel, 1);
    }
}

void CMonitorDlg::AddSmartRow(int nDisk, int nError) {
    CString number;
    number.Format("%d", nDisk);
    // The row index is taken from InsertItem because a sorted list may place the item somewhere
    // other than at the end.
    const int nRow = m_listSmart.InsertItem(m_listSmart.GetItemCount(), number);
    m_listSmart.SetItemText(nRow, 1, m_szModel[nDisk]);
    // Support is tested first: after a failed read nError is -1, which would otherwise show as
    // "Error".
    const char* status = m_bSmartSupported[nDisk] == 0 ? "Not Support" : nError != 0 ? "Error" : "No Error";
    m_listSmart.SetItemText(nRow, 2, status);
    m_smartMetrics[nDisk].checked = 1;
    // The same choice as a number: 2 not supported, 1 error, 0 no error.
    m_smartMetrics[nDisk].status = m_bSmartSupported[nDisk] == 0 ? 2 : nError != 0 ? 1 : 0;
}

// Succeeds only if every step does, and the first failure skips the rest. SMART is enabled first
// on each read, and on false the tables may be only partly filled.
bool CMonitorDlg::ReadSmartTables(int nDisk, QV_SMART_ATTRIBUTE_TABLE& attributes,
                                  QV_SMART_THRESHOLD_TABLE& thresholds) {
    int nStatus = 0; // read, not used
    if (m_bMirrorDriver == 1)
        return EnableSmiSMART(nDisk) && GetSmiSMARTStatus(nDisk, &nStatus) &&
               ReadSmiSMARTAttribute(nDisk, &attributes) &&
               ReadSmiSMARTAttributeThresholds(nDisk, &thresholds);
    const int hSmart = OpenSMART(nDisk);
    if (hSmart == -1)
        return false;
    // Kept in a variable so that the handle is closed before returning, whatever the outcome.
    const bool bRead = EnableSMART(hSmart) && GetSMARTStatus(hSmart, &nStatus) &&
                       ReadSMARTAttribute(hSmart, &attributes) &&
                       ReadSMARTAttributeThresholds(hSmart, &thresholds);
    CloseSMART(hSmart);
    return bRead;
}

// Returns 1 if the tables could be read, else 0. *pnError is -1 while unread, then 1 if at least
// one attribute failed and 0 if none did.
int CMonitorDlg::CheckSmartDisk(int nDisk, int* pnError) {
    *pnError = -1;
    QV_SMART_ATTRIBUTE_TABLE attributes{};
    QV_SMART_THRESHOLD_TABLE thresholds{};
    if (!ReadSmartTables(nDisk, attributes, thresholds))
        return 0;
    // The judgement does not wait for the log: a file that cannot be written is told, no more.
    if (IsSmartLogEnabled() && !WriteSmartLog(nDisk, m_szModel[nDisk], &attributes))
        ShowLogError(1);

    // Null when no rules match the model; RecordFailedAttribute then writes the record without an
    // attribute name.
    const QV_SMART_SETTING* pModel =
        qv::monitor::FindModelRules(m_pSmartSettings.get(), m_nSmartSettings, m_szModel[nDisk]);
    bool bFailed[QV_SMART_ENTRIES] = {};
    // Every attribute is judged before the first failure is shown or recorded.
    for (int i = 0; i < QV_SMART_ENTRIES; ++i)
        bFailed[i] =
            qv::monitor::Failed(qv::monitor::JudgeAttribute(attributes.entry[i], thresholds, pModel));

    int bAnyFailed = 0;
    for (int i = 0; i < QV_SMART_ENTRIES; ++i) {
        if (!bFailed[i])
            continue;
        bAnyFailed = 1;
        ShowErrorSeen();
        RecordFailedAttribute(nDisk, attributes.entry[i], pModel);
    }
    *pnError = bAnyFailed;
    return 1;
}

// Text 2 with the attribute's 12 bytes as the drive gave them, once per attribute and disk in a run.
void CMonitorDlg::RecordFailedAttribute(int nDisk, const QV_SMART_ATTRIBUTE& attribute,
                                        const QV_SMART_SETTING* pModel) {
    CQV_Registry reg(kSmartKey);
    int nEvent = 0;
    if (reg.GetRegEventFlag(kSmartKey) == ERROR_SUCCESS)
        reg.GetRegBuffChk(&nEvent);
    // The event flag is tested first, so an attribute that fails while recording is off is not
    // noted as logged and can still be recorded once the flag is on.
    if (nEvent != 1 || !qv::monitor::NoteLoggedOnce(m_SmartLogged[nDisk], attribute.bId))
        return;
    const QV_SMART_RULE* pRule = pModel ? qv::monitor::FindRule(*pModel, attribute.bId) : nullptr;
    // A local copy in the drive's layout, because the record takes a plain pointer and a byte
    // count.
    QV_ATA_ATTRIBUTE data = QvAtaAttributeOf(attribute);
    m_Event.RecordEventViewerSmart(
        kSmartChannel, sizeof data, reinterpret_cast<char*>(&data),
        qv::monitor::AttributeFailedText(attribute.bId, pRule ? pRule->szName : "", nDisk, m_szModel[nDisk]));
    // Marks the channel as having a record; OnReset clears this flag along with those of the other
    // channels.
    m_Event.m_nRecordFlag[kSmartChannel] = 1;
}
