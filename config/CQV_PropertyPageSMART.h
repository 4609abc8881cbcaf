#pragma once
// Tab "SMART": the error actions of the disks' SMART state, key "SMART", access numbers 0-6; 7
// "Polling" and 8 "Logfile" are written back as read. SMART monitoring needs an operating system
// of the NT family from version 4 on: elsewhere the first display switches the stored flag off
// and disables "Enable".
#include "config/CQV_ActionPage.h"

class CQV_PropertyPageSMART : public CQV_ActionPage {
public:
    CQV_PropertyPageSMART();

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
};
