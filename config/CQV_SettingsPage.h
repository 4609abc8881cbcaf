#pragma once
// What every page of the settings sheet shares: its settings key, and the table of the values it
// covers -- access number, how the value is stored, and the member that holds it. From that
// table the page reads its values when it is constructed (LoadFromRegistry), writes all of them
// when the sheet saves (SaveToRegistry), and tells the sheet whether any differs from the store
// (IsChanged). Between these the members are the truth; the registry is not touched.
// Check boxes and text boxes are bound to members by control id: a click toggles the member and
// runs the box's enabling rule (UpdateControls), a change copies the text.
#include "platform/window/Afx.h"

#include <vector>

class CQV_Registry;

class CQV_SettingsPage : public CPropertyPage {
public:
    // How a value is kept in the store.
    enum class Stored {
        Flag,     // "1" or "0"; only "1" reads as on
        Text,     // the text itself
        Event,    // no member: rewritten as "1" when it reads "1", else "0"; never compared
        Kept,     // no member: written back as read; never compared
        Number,   // decimal text, read by its leading digits
        Unsigned, // the same for an unsigned member ("%u")
        Address,  // dotted IPv4 text of a host-order address
    };
    struct Value {
        int access;
        Stored stored;
        void* member; // int*, CString*, UINT* or DWORD*; null for Event and Kept
    };

    CQV_SettingsPage(UINT nIDTemplate, const char* key, int nLastAccess);
    ~CQV_SettingsPage() override;

    // 0 when every value was read, else the store's status of the first that failed.
    virtual int LoadFromRegistry();
    // Writes every value; the writes the store refused are counted in m_nFailedWrites.
    void SaveToRegistry();
    // 1 when a value differs from the store or cannot be read, else 0.
    int IsChanged();
    // Puts the member of the access number into the store's buffer; 0 when the stored value is
    // to be left as it is (a value only rewritten that cannot be read).
    virtual int PutRegValue(CQV_Registry* pReg, int nAccess);
    // Takes the store's buffer into the member of the access number.
    void GetRegValue(CQV_Registry* pReg, int nAccess);
    virtual void UpdateControls(int nMode);

    const CString& Key() const { return m_strKey; }

    int m_nFailedWrites = 0; // of the last SaveToRegistry
    int m_nLoadStatus = 0;   // of the load at construction: 0, or the store's status of the failed read

protected:
    const MessageMap* GetMessageMap() const override;
    // Called by the constructor: the table of values, then the load; a failed load calls
    // ClearAfterFailedLoad, which clears every flag (a page adds its own defaults).
    void Load();
    virtual void ClearAfterFailedLoad();
    // The reads before the walk of LoadFromRegistry ("Flag"); a status other than 0 fails it.
    virtual int ReadLeadingFlags(CQV_Registry& reg);

    void Bind(int nAccess, Stored stored, void* pMember = nullptr);
    // A check box toggling its member, then UpdateControls(nMode) (-1: no rule).
    void BindCheck(UINT nID, int* pMember, int nMode = -1);
    // An edit box whose change notification copies its text into the member.
    void BindText(UINT nID, CString* pMember);

    // Handlers of the bound controls.
    void OnCheckBox(UINT nID);
    void OnTextChange(UINT nID);

    CString m_strKey;
    int m_nLastAccess;

private:
    const Value* Find(int nAccess) const;
    bool Differs(CQV_Registry& reg, const Value& v) const;

    struct Check {
        UINT id;
        int* member;
        int mode;
    };
    struct Edit {
        UINT id;
        CString* member;
    };
    std::vector<Value> m_values;
    std::vector<Check> m_checks;
    std::vector<Edit> m_edits;
};
