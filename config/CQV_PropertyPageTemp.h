#pragma once
// Tab "Temperature": the error actions of the two temperatures, key "TEMP", access numbers 0-7.
#include "config/CQV_ActionPage.h"

class CQV_PropertyPageTemp : public CQV_ActionPage {
public:
    CQV_PropertyPageTemp();

protected:
    const MessageMap* GetMessageMap() const override;
};
