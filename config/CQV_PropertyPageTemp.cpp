/*
 * Builds the temperature page from the shared action page, with kTempIds naming its controls.
 */
#include "config/CQV_PropertyPageTemp.h"

CQV_PropertyPageTemp::CQV_PropertyPageTemp() : CQV_ActionPage(IDD_PAGE_TEMP, "TEMP", 7, kTempIds) {
    Load();
}

const MessageMap* CQV_PropertyPageTemp::GetMessageMap() const {
    static const MessageMap map = GroupMap({kTempIds});
    return &map;
}
