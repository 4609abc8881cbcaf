/*
 * Has the base constructor bind the single group, then loads the values into the bound members.
 */
#include "config/CQV_PropertyPageLight.h"

CQV_PropertyPageLight::CQV_PropertyPageLight() : CQV_ActionPage(IDD_PAGE_LIGHT, "LIGHT", 6, kLightIds) {
    Load();
}

const MessageMap* CQV_PropertyPageLight::GetMessageMap() const {
    static const MessageMap map = GroupMap({kLightIds});
    return &map;
}
