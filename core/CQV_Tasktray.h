#pragma once
// The monitor's notification-area icon: keeps the shell's record and adds, changes or removes the
// icon with it. The icon goes away with the object.
#include "platform/window/ShellApi.h"

class CQV_Tasktray {
public:
    CQV_Tasktray();
    CQV_Tasktray(const CQV_Tasktray&) = default;
    CQV_Tasktray& operator=(const CQV_Tasktray&) = default;
    virtual ~CQV_Tasktray();

    // Copy the values into the record (a tip of more than 63 characters is cut to 63), then ask
    // the shell to add or change the icon; the shell's result (non-zero on success).
    int TasktrayInsert(unsigned long dwSize, HWND hWnd, unsigned int uID, unsigned int uFlags,
                       unsigned int uCallbackMessage, HICON hIcon, const char* pszTip);
    int TasktrayModify(unsigned long dwSize, HWND hWnd, unsigned int uID, unsigned int uFlags,
                       unsigned int uCallbackMessage, HICON hIcon, const char* pszTip);
    // Removes the icon the record names (owner window and icon id); the shell's result.
    int TasktrayDelete();

    NOTIFYICONDATA m_NotifyIconData;

private:
    void Fill(unsigned long dwSize, HWND hWnd, unsigned int uID, unsigned int uFlags,
              unsigned int uCallbackMessage, HICON hIcon, const char* pszTip);
};
