// CMonitorDlg: the mirror set of the two disks -- its boxes and the hard-disk turn-off; the poll's
// mirror step is MirrorCheck.
#include "devices/common/ChannelTable.h"
#include "monitor/CMonitorApp.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/ChannelControls.h"
#include "monitor/DiskTurnOff.h"
#include "monitor/MirrorWords.h"
#include "monitor/MonitorIds.h"
#include "monitor/SettingNumbers.h"
#include "settings/CQV_Registry.h"

#include <climits>

namespace {
using qv::kMirrorChannel;
constexpr const char* kMirrorKey = qv::ChannelKey(kMirrorChannel); // "MIRROR"
// Both the disk number given to the driver and the index into the per-disk arrays below.
constexpr int kMaster = 0;
constexpr int kSlave = 1;
} // namespace

// Reads the array, both disks and the active disk, noting each reading in the metrics, and then
// fills the boxes. ShowChannelStatus calls it only while the mirror set is monitored.
void CMonitorDlg::ShowMirrorStatus(int bSupervisor) {
    const qv::monitor::MirrorControls& m = qv::monitor::MirrorControlsOf(bSupervisor != 0);
    const int nArrayBox = m.boxes[0], nMasterBox = m.boxes[1], nSlaveBox = m.boxes[2],
              nActiveBox = m.boxes[3];

    int nArray = 0;
    const int nArrayRead = m_readings.ArrayStatus(&nArray);
    m_metrics.mirrorArray.Set(nArrayRead, nArray);
    // Without an array status nothing can be judged: the boxes, the buttons and the disk metrics
    // are left alone.
    if (nArrayRead != 1)
        return;
    // A disk whose status cannot be read has no word and keeps its box, and does not count as good.
    int nKind[2] = {-1, -1};
    int nState[2] = {-1, -1};
    // Read ahead of the driver test below, so the metrics receive the disk states even when the
    // boxes end up disabled.
    for (int nDisk : {kMaster, kSlave}) {
        const int nRead = m_readings.DiskStatus(nDisk, &nKind[nDisk], &nState[nDisk]);
        m_metrics.diskKind[nDisk].Set(nRead, nKind[nDisk]);
        m_metrics.diskState[nDisk].Set(nRead, nState[nDisk]);
    }

    if (m_bMirrorDriver != 1) {
        for (int nID : m.boxes)
            DisableBox(nID);
        return;
    }
    // Array status 0 settles the words for both disks; their own states are not looked at.
    if (nArray == 0) {
        for (int nID : {nArrayBox, nMasterBox, nSlaveBox})
            SetBox(nID, "Good");
        if (bSupervisor)
            EnableItem(IDC_GMLVIEW, FALSE);
    } else {
        SetBox(nArrayBox, qv::monitor::ArrayWord(nArray));
        // A null word means there is nothing to say about this disk, and the box keeps its text.
        if (const char* word = qv::monitor::DiskWord(nKind[kMaster], nState[kMaster]))
            SetBox(nMasterBox, word);
        if (const char* word = qv::monitor::DiskWord(nKind[kSlave], nState[kSlave]))
            SetBox(nSlaveBox, word);
        if (bSupervisor) {
            const qv::monitor::MirrorButtons b =
                qv::monitor::MirrorButtonsFor(nArray, nState[kMaster], nState[kSlave]);
            EnableItem(IDC_GMLVIEW, b.viewerEnabled ? TRUE : FALSE);
            // Only ever switched on here; PollBuzzerButton switches it off again at step 2 when
            // the buzzer is silent.
            if (b.enableBuzzerOff)
                EnableItem(IDC_BUZZER_OFF, TRUE);
        }
        m_mirror.IndicateError();
    }
    int nActive = 0;
    // Any non-zero result counts as read, and is turned into the 1 that the metrics are given for
    // the other readings.
    const int nActiveRead = m_readings.ActiveDisk(&nActive) != 0 ? 1 : 0;
    m_metrics.activeDisk.Set(nActiveRead, nActive);
    if (nActiveRead)
        if (const char* word = qv::monitor::ActiveDiskWord(nActive))
            SetBox(nActiveBox, word);
    for (int nID : {nActiveBox, nArrayBox, nMasterBox, nSlaveBox})
        EnableItem(nID, TRUE);
}

// Step 12: MirrorCheck.

// Step 16: on the NT family from version 4 on, with the mirror driver, idle disks go to standby.
void CMonitorDlg::PollDiskTurnOff() {
    if (m_osvi.dwPlatformId != VER_PLATFORM_WIN32_NT || m_osvi.dwMajorVersion < 4 || m_bMirrorDriver != 1)
        return;
    // NT 4 takes the limit from the "MIRROR" settings and version 5 from the power scheme. Any
    // later version, such as 6, keeps kDefaultTurnOffSeconds.
    const unsigned long limit = m_turnOffLimit.Get([this] {
        unsigned long seconds = qv::monitor::kDefaultTurnOffSeconds;
        if (m_osvi.dwMajorVersion == 4) {
            seconds = static_cast<unsigned long>(GetTurnoffTime());
        } else if (m_osvi.dwMajorVersion == 5) {
            CQV_Registry power;
            power.GetRegHdPowerCfg(&seconds); // the power scheme's disk turn-off time; left when not found
        }
        return seconds;
    });
    int nBusy = 0;
    // A failed status call counts as activity, so disks whose state is unknown are not taken for
    // idle.
    const bool bActivity = GetSmiAccessStatus(&nBusy) == 0 || nBusy != 0;
    const qv::monitor::IdlePoll next = qv::monitor::CountIdlePoll(limit, m_nIdleCount, bActivity);
    // Carried from poll to poll, since one call sees only a single moment.
    m_nIdleCount = next.count;
    if (next.standby)
        SetSmiDevStandby(0);
}

int CMonitorDlg::IsMirrorEnabled() {
    CQV_Registry reg(kMirrorKey);
    int nOn = 0;
    if (reg.GetRegFlag(kMirrorKey) == ERROR_SUCCESS)
        reg.GetRegBuffChk(&nOn);
    return nOn;
}

// Changes a flag that can already be read and does not create one. Anything other than 1 is stored
// as 0, so 2 switches the mirror set off.
void CMonitorDlg::SetMirrorFlag(int nOn) {
    CQV_Registry reg(kMirrorKey);
    if (reg.GetRegFlag(kMirrorKey) != ERROR_SUCCESS)
        return;
    reg.SetRegBuffChk(nOn == 1 ? 1 : 0);
    reg.Write();
}

int CMonitorDlg::GetTurnoffTime() {
    CQV_Registry reg(kMirrorKey);
    if (reg.GetRegTurnoff(kMirrorKey) != ERROR_SUCCESS)
        return static_cast<int>(qv::monitor::kDefaultTurnOffSeconds);
    // Parsed in 64 bits and then capped: 3000000000 comes back as 2147483647 instead of a negative
    // number, which the caller's cast to unsigned would turn into a huge limit.
    const std::uint64_t seconds = qv::monitor::LeadingDecimal(reg.m_szRegBuff);
    return seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds);
}
