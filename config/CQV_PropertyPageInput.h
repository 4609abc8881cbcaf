#pragma once
// Tab "Universal Input": two independent groups, universal input 0 (access numbers 0-7, as the
// voltage page) and universal input 1 ("Flag2" ... "Shutdown2", 9-15; 8 selects no value), both
// under key "INPUT" and sharing its one "Event". The second group's rules are modes 1 and 3.
#include "config/CQV_ActionPage.h"

class CQV_PropertyPageInput : public CQV_ActionPage {
public:
    CQV_PropertyPageInput();

    int m_nAlarm2 = 0;
    int m_nBuzzer2 = 0;
    int m_nShutdown2 = 0;
    int m_nLed2 = 0;
    int m_nMessage2 = 0;
    int m_nFlag2 = 0;
    CString m_strPopedit2;

protected:
    const MessageMap* GetMessageMap() const override;
    // "Flag", then "Flag2": a failure of either fails the load.
    int ReadLeadingFlags(CQV_Registry& reg) override;
};
