/*
 * Keeps one shell record for the icon's whole life: insert and modify refill it completely and
 * pass it on, while delete sends whatever the last fill left. The window and icon id given to a
 * modify must therefore match those of the insert, or the shell finds no icon to change or remove.
 */
#include "core/CQV_Tasktray.h"

#include <cstring>

// Zeroed so that a delete before the first insert names no window rather than random memory.
CQV_Tasktray::CQV_Tasktray() {
    std::memset(&m_NotifyIconData, 0, sizeof(m_NotifyIconData));
}

CQV_Tasktray::~CQV_Tasktray() {
    TasktrayDelete();
}

void CQV_Tasktray::Fill(unsigned long dwSize, HWND hWnd, unsigned int uID, unsigned int uFlags,
                        unsigned int uCallbackMessage, HICON hIcon, const char* pszTip) {
    m_NotifyIconData.cbSize = static_cast<DWORD>(dwSize);
    m_NotifyIconData.hWnd = hWnd;
    m_NotifyIconData.uID = uID;
    m_NotifyIconData.uFlags = uFlags;
    m_NotifyIconData.uCallbackMessage = uCallbackMessage;
    m_NotifyIconData.hIcon = hIcon;
    // The record holds 63 characters and the terminating zero; a longer tip is cut.
    std::memset(m_NotifyIconData.szTip, 0, sizeof(m_NotifyIconData.szTip));
    // A null tip gives an empty text; the cleared last byte ends a cut one.
    if (pszTip)
        std::strncpy(m_NotifyIconData.szTip, pszTip, sizeof(m_NotifyIconData.szTip) - 1);
}

int CQV_Tasktray::TasktrayInsert(unsigned long dwSize, HWND hWnd, unsigned int uID, unsigned int uFlags,
                                 unsigned int uCallbackMessage, HICON hIcon, const char* pszTip) {
    Fill(dwSize, hWnd, uID, uFlags, uCallbackMessage, hIcon, pszTip);
    return Shell_NotifyIcon(NIM_ADD, &m_NotifyIconData);
}

int CQV_Tasktray::TasktrayModify(unsigned long dwSize, HWND hWnd, unsigned int uID, unsigned int uFlags,
                                 unsigned int uCallbackMessage, HICON hIcon, const char* pszTip) {
    Fill(dwSize, hWnd, uID, uFlags, uCallbackMessage, hIcon, pszTip);
    return Shell_NotifyIcon(NIM_MODIFY, &m_NotifyIconData);
}

int CQV_Tasktray::TasktrayDelete() {
    return Shell_NotifyIcon(NIM_DELETE, &m_NotifyIconData);
}
