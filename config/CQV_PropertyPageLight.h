#pragma once
// Tab "Backlight": the error actions of the backlight, key "LIGHT", access numbers 0-6 (no
// "OS Shutdown").
#include "config/CQV_ActionPage.h"

class CQV_PropertyPageLight : public CQV_ActionPage {
public:
    CQV_PropertyPageLight();

protected:
    const MessageMap* GetMessageMap() const override;
};
