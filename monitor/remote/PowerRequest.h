#pragma once
// Remote power requests: a word written to device "RST" word 0 (data item 14) asks the computer
// to shut down (1), reboot (2), log the user off (3) or power off (4); a high byte of 1 forces it
// (applications are not asked). The step runs on the window thread while the service thread waits
// for its answer, so the reply leaves only after the operating system has been asked.
#include "platform/WinTypes.h"

// The power-request step of WM_ECOM_WRITE: 3 when "Reset" of "NETRAS" is not "1" (nothing is
// logged or done); otherwise the line goes to REQUEST.LOG unless "NoLog" is "1", then the request
// is carried out: 0 when it was, else 1. *pLogFailed tells whether the log could not be written.
int PowerRequestStep(DWORD dwPeerAddress, WORD wRequest, bool* pLogFailed = nullptr);

// 0 on success; the platform's last error when a call failed; all bits set for an action other
// than 1 to 4.
DWORD ExecutePowerRequest(WORD wRequest);
// Enables "SeShutdownPrivilege" in the process's token.
BOOL EnableShutdownPrivilege();
// The 95/98 family's exit call: forced, it first ends every process whose executable file is
// "explorer.exe" (letter case ignored), then asks the system.
BOOL ExitWindowsForced(UINT uFlags);
