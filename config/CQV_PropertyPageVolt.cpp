/*
 * Builds the voltage page from the shared action page, with kVoltIds naming its controls.
 */
#include "config/CQV_PropertyPageVolt.h"

CQV_PropertyPageVolt::CQV_PropertyPageVolt() : CQV_ActionPage(IDD_PAGE_VOLT, "VOLT", 7, kVoltIds) {
    Load();
}

const MessageMap* CQV_PropertyPageVolt::GetMessageMap() const {
    static const MessageMap map = GroupMap({kVoltIds});
    return &map;
}
