#pragma once
// Tab "Mirror", key "MIRROR": the mirror disk's error actions (no "OS Shutdown"), which need the
// mirror driver -- without it the first display switches the stored flag off at once and
// disables the page -- and, on NT 4.0 only, the "Turn off Hard Disk" list, whose entries come
// from the subkeys of "MIRROR\Policies" and whose choice is stored as "Turnoff" (7).
#include "config/CQV_ActionPage.h"

#include <memory>

class CQV_PropertyPageMirror : public CQV_ActionPage {
public:
    struct TurnoffEntry {
        char label[20];     // the subkey's "Item"; a longer one is cut
        unsigned long time; // its "Time"
    };

    CQV_PropertyPageMirror();
    ~CQV_PropertyPageMirror() override;

    // Fills the list from the subkeys; 1 when it was filled, 0 when there is nothing to offer.
    int FillTurnoffList();

    DWORD m_dwTurnoff = 0;
    int m_bDriverPresent = 0; // set by the sheet before the page's window exists
    std::unique_ptr<TurnoffEntry[]> m_pTurnoffTable;
    int m_nTurnoffEntries = 0;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void ClearAfterFailedLoad() override;
    void EnableRule(const Group& group) override;
    void OnTurnoffChange();
};
