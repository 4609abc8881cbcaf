#pragma once
// Up-down (spin) control with a buddy window; see SpinWidget.h for its styles.
#include "platform/window/CWnd.h"

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange(int nLower, int nUpper);
    int SetPos(int nPos); // clamped into the range and shown in the buddy; the previous position
    int GetPos() const;
    CWnd* SetBuddy(CWnd* pWndBuddy); // the previous buddy
    CWnd* GetBuddy() const;
};
