#pragma once
// The notification area behind Shell_NotifyIcon: the desktop's (QSystemTrayIcon) unless a test
// has installed another (FakeTray). Records arrive checked (size, tip terminated).
#include "platform/window/ShellApi.h"

namespace qv::window {

class TrayBackend {
public:
    virtual ~TrayBackend() = default;
    virtual BOOL Add(const NOTIFYICONDATA& data) = 0;
    virtual BOOL Modify(const NOTIFYICONDATA& data) = 0;
    virtual BOOL Delete(HWND owner, UINT id) = 0;
};

// Installs a backend (null: the desktop's again); returns the previous one (null for the desktop's).
TrayBackend* SetTrayBackend(TrayBackend* backend);

} // namespace qv::window
