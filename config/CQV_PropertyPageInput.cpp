/*
 * Ties two action groups to one key: the constructor binds the second before Load, so a single
 * load fills both.
 */
#include "config/CQV_PropertyPageInput.h"

#include "settings/CQV_Registry.h"

CQV_PropertyPageInput::CQV_PropertyPageInput() : CQV_ActionPage(IDD_PAGE_INPUT, "INPUT", 15, kInput0Ids) {
    BindGroup({kInput1Ids, &m_nFlag2, &m_nAlarm2, &m_nLed2, &m_nBuzzer2, &m_nMessage2, &m_nShutdown2,
               &m_strPopedit2},
              9);
    Load();
}

const MessageMap* CQV_PropertyPageInput::GetMessageMap() const {
    static const MessageMap map = GroupMap({kInput0Ids, kInput1Ids});
    return &map;
}

int CQV_PropertyPageInput::ReadLeadingFlags(CQV_Registry& reg) {
    // A nonzero status returns at once, leaving the second flag unread.
    if (const int status = reg.GetRegFlag(m_strKey); status != 0)
        return status;
    return reg.GetRegFlag2(m_strKey);
}
