// CMonitorDlg: the SMART log files -- every check appends a disk's attribute table to its file of
// the day in the program's folder (SmartLogFormat.h) -- and the box shown when that fails.
#include "monitor/CMonitorDlg.h"
#include "monitor/MonitorMessages.h"
#include "platform/ModulePath.h"
#include "platform/SystemLog.h"

#include <ctime>

namespace {
// The longest the poll waits for a file; a slower disk finishes the check on the writer's thread.
constexpr std::chrono::milliseconds kLogWait{250};
} // namespace

int CMonitorDlg::GetLogFolder(CString& strFolder) {
    // The program's folder, moved to the data folder: an installed program writes nothing below
    // its prefix. Its name may be of any length (no limit of 260 characters here).
    std::string folder = qv::ProgramDataFolder();
    if (folder.empty())
        return 0;
    if (folder.back() != '/')
        folder += '/';
    strFolder = folder.c_str();
    return 1;
}

int CMonitorDlg::WriteSmartLog(int nDisk, const char* pModel, const QV_SMART_ATTRIBUTE_TABLE* pTable) {
    qv::monitor::SmartLogCheck check;
    const std::time_t now = std::time(nullptr); // one moment for the name and all 30 lines
    localtime_r(&now, &check.local);
    check.folder = m_strLogFolder.str();
    check.disk = nDisk;
    check.model = pModel ? pModel : "";
    if (pTable)
        check.table = *pTable;
    const qv::monitor::SmartLogResult result = m_smartLogWriter.Append(std::move(check), kLogWait);
    if (result == qv::monitor::SmartLogResult::Written) {
        m_bSmartLogFailing = 0;
        return 1;
    }
    // The operator sees the box at every check; syslog hears of it once until a check is written.
    if (!m_bSmartLogFailing)
        qv::SystemLog(qv::kLogError, "qvwatch",
                      "the SMART log file of disk " + std::to_string(nDisk) + " in " +
                          std::string(m_strLogFolder.c_str()) + " cannot be " +
                          (result == qv::monitor::SmartLogResult::NotOpened ? "opened" : "written"));
    m_bSmartLogFailing = 1;
    return 0;
}

void CMonitorDlg::ShowLogError(int nShow) {
    if (nShow != 1)
        return;
    ModalFromPoll([] { return qv::monitor::ShowMessage(qv::monitor::Message::SmartLogNotOpened); });
}
