#pragma once
// Tab "Remote Reset": whether the remote reset input is honoured, key "MISC", "Flag" only
// ("ShutForce" of the key is neither read nor written here).
#include "config/CQV_SettingsPage.h"

class CQV_PropertyPageMisc : public CQV_SettingsPage {
public:
    CQV_PropertyPageMisc();

    int m_nFlag = 0;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
};
