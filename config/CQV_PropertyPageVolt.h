#pragma once
// Tab "Voltage": the error actions of the seven supply voltages, key "VOLT", access numbers 0-7.
#include "config/CQV_ActionPage.h"

class CQV_PropertyPageVolt : public CQV_ActionPage {
public:
    CQV_PropertyPageVolt();

protected:
    const MessageMap* GetMessageMap() const override;
};
