#pragma once
// Single-line edit box.
#include "platform/window/CWnd.h"

class CEdit : public CWnd {
public:
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    // The most characters the operator can type (0: no limit). A longer text set by the program
    // is kept whole, as on the original.
    void LimitText(int nChars = 0);
    UINT GetLimitText() const;
};
