#pragma once
// What the poll's steps show on the window, asked through this interface so that the steps are
// plain classes a test runs without a window (the monitor window answers it).
#include "devices/qvsmart/QvSmart.h"

namespace qv::monitor {

class PollView {
public:
    virtual ~PollView() = default;

    // The first error of an error period: the tray icon turns to the error icon, Reset is enabled.
    virtual void ShowErrorSeen() = 0;
    // An action called for the buzzer: "Buzzer Off" is enabled.
    virtual void EnableBuzzerOff() = 0;
    // A monitored channel's event as the poll read it (state 1: failed).
    virtual void ShowEventError(int nChannel, int nState) = 0;
    // The mirror set's boxes.
    virtual void ShowMirrorStatus() = 0;

    // The SMART list: usable or not; emptied; a row for a disk after its check.
    virtual void EnableSmartList(bool bEnable) = 0;
    virtual void ClearSmartList() = 0;
    virtual void AddSmartRow(int nDisk, const char* pModel, const char* pStatus) = 0;
    // The disk's attribute table appended to its log file: true when written (or on its way).
    virtual bool WriteSmartLog(int nDisk, const char* pModel, const QV_SMART_ATTRIBUTE_TABLE& table) = 0;
    // The box saying the log file could not be written.
    virtual void ShowSmartLogError() = 0;
};

} // namespace qv::monitor
