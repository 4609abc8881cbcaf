/*
 * Moves a page's values between its members and the settings store, driven by a table that the
 * derived page fills with Bind. Load, save and compare each open the store and walk the access
 * numbers from 0 to m_nLastAccess, selecting one with SetRegAccessKey before touching it. The text
 * passes through the store object's m_szRegBuff: Read fills it for GetRegValue and Differs,
 * PutRegValue fills it for Write. Two further tables tie controls to members for the click and
 * text handlers.
 */
#include "config/CQV_SettingsPage.h"

#include "config/SettingsText.h"
#include "core/CQV_CheckBtn.h"
#include "settings/CQV_Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using qv::config::AddressText;
using qv::config::LeadingNumber;
using qv::config::ParseAddress;

namespace {

// Text longer than the buffer is cut and still terminated. The "%s" matters, as the operator's
// text may contain percent signs.
void PutText(CQV_Registry* reg, const char* text) {
    std::snprintf(reg->m_szRegBuff, sizeof reg->m_szRegBuff, "%s", text);
}

} // namespace

CQV_SettingsPage::CQV_SettingsPage(UINT nIDTemplate, const char* key, int nLastAccess)
    : CPropertyPage(nIDTemplate), m_strKey(key), m_nLastAccess(nLastAccess) {}

CQV_SettingsPage::~CQV_SettingsPage() = default;

const MessageMap* CQV_SettingsPage::GetMessageMap() const {
    return CPropertyPage::GetMessageMap();
}

// The pointer loses its type here and is cast back according to stored, so the two have to match:
// an int for Flag and Number, a UINT for Unsigned. An access number above m_nLastAccess is never
// visited.
void CQV_SettingsPage::Bind(int nAccess, Stored stored, void* pMember) {
    m_values.push_back({nAccess, stored, pMember});
}

void CQV_SettingsPage::BindCheck(UINT nID, int* pMember, int nMode) {
    m_checks.push_back({nID, pMember, nMode});
}

void CQV_SettingsPage::BindText(UINT nID, CString* pMember) {
    m_edits.push_back({nID, pMember});
}

// The pointer leads into m_values and does not survive a later Bind.
const CQV_SettingsPage::Value* CQV_SettingsPage::Find(int nAccess) const {
    auto it =
        std::find_if(m_values.begin(), m_values.end(), [&](const Value& v) { return v.access == nAccess; });
    return it == m_values.end() ? nullptr : &*it;
}

void CQV_SettingsPage::Load() {
    m_nLoadStatus = LoadFromRegistry();
    // The load stops at the first failure, so some flags may already be set; clearing them keeps a
    // half-read page from showing a mixture.
    if (m_nLoadStatus != 0)
        ClearAfterFailedLoad();
}

void CQV_SettingsPage::ClearAfterFailedLoad() {
    for (const Value& v : m_values)
        if (v.stored == Stored::Flag)
            *static_cast<int*>(v.member) = 0;
}

int CQV_SettingsPage::ReadLeadingFlags(CQV_Registry& reg) {
    return reg.GetRegFlag(m_strKey);
}

int CQV_SettingsPage::LoadFromRegistry() {
    CQV_Registry reg(m_strKey);
    if (const int status = ReadLeadingFlags(reg); status != 0)
        return status;
    for (int i = 0; i <= m_nLastAccess; ++i) {
        reg.SetRegAccessKey(m_strKey, i);
        // A number without a table entry is read as well, and its failure fails the load just the
        // same.
        if (const int status = reg.Read(); status != 0)
            return status;
        GetRegValue(&reg, i);
    }
    return 0;
}

void CQV_SettingsPage::SaveToRegistry() {
    CQV_Registry reg(m_strKey);
    m_nFailedWrites = 0;
    for (int i = 0; i <= m_nLastAccess; ++i) {
        reg.SetRegAccessKey(m_strKey, i);
        // The order counts: PutRegValue fills the buffer that Write stores. When it returns 0 the
        // write is skipped and not counted as refused.
        if (PutRegValue(&reg, i) && reg.Write() != ERROR_SUCCESS)
            ++m_nFailedWrites;
    }
}

int CQV_SettingsPage::PutRegValue(CQV_Registry* pReg, int nAccess) {
    const Value* v = Find(nAccess);
    if (!v)
        return 1; // an access number without a value: Write only makes sure the key exists
    CString text;
    switch (v->stored) {
    case Stored::Flag:
        pReg->SetRegBuffChk(*static_cast<int*>(v->member));
        return 1;
    case Stored::Text:
        PutText(pReg, *static_cast<CString*>(v->member));
        return 1;
    case Stored::Event: {
        // A value that cannot be read is left as it is rather than written from a stale buffer.
        if (pReg->GetRegEventFlag(m_strKey) != 0)
            return 0;
        int on = 0;
        pReg->GetRegBuffChk(&on);
        pReg->SetRegBuffChk(on);
        return 1;
    }
    case Stored::Kept:
        // Read leaves the stored text in the buffer, and the write that follows puts back the same
        // text.
        return pReg->Read() == 0 ? 1 : 0;
    case Stored::Number:
        text.Format("%d", *static_cast<int*>(v->member));
        break;
    case Stored::Unsigned:
        text.Format("%u", *static_cast<UINT*>(v->member));
        break;
    case Stored::Address:
        text = AddressText(*static_cast<DWORD*>(v->member));
        break;
    }
    // Reached only by the three kinds that format their member into text; the others have returned
    // above.
    PutText(pReg, text);
    return 1;
}

void CQV_SettingsPage::GetRegValue(CQV_Registry* pReg, int nAccess) {
    const Value* v = Find(nAccess);
    if (!v)
        return;
    const char* text = pReg->m_szRegBuff;
    switch (v->stored) {
    case Stored::Flag:
        pReg->GetRegBuffChk(static_cast<int*>(v->member));
        break;
    case Stored::Text:
        *static_cast<CString*>(v->member) = text;
        break;
    case Stored::Event:
    case Stored::Kept:
        break;
    case Stored::Number:
        *static_cast<int*>(v->member) = static_cast<int>(LeadingNumber(text));
        break;
    case Stored::Unsigned:
        *static_cast<UINT*>(v->member) = LeadingNumber(text);
        break;
    case Stored::Address:
        *static_cast<DWORD*>(v->member) = ParseAddress(text);
        break;
    }
}

// Compares converted values, not spellings: a stored "007" equals a Number member of 7, and a flag
// stored as "abc" equals 0. Only Text has to match character by character.
bool CQV_SettingsPage::Differs(CQV_Registry& reg, const Value& v) const {
    const char* text = reg.m_szRegBuff;
    switch (v.stored) {
    case Stored::Flag: {
        int stored = 0;
        reg.GetRegBuffChk(&stored);
        return stored != *static_cast<int*>(v.member);
    }
    case Stored::Text:
        return std::strcmp(text, *static_cast<CString*>(v.member)) != 0;
    case Stored::Event:
    case Stored::Kept:
        return false;
    case Stored::Number:
        return static_cast<int>(LeadingNumber(text)) != *static_cast<int*>(v.member);
    case Stored::Unsigned:
        return LeadingNumber(text) != *static_cast<UINT*>(v.member);
    case Stored::Address:
        return ParseAddress(text) != *static_cast<DWORD*>(v.member);
    }
    return false;
}

// Reads the store afresh, so a value another program has written since the load counts as a change
// too.
int CQV_SettingsPage::IsChanged() {
    CQV_Registry reg(m_strKey);
    for (int i = 0; i <= m_nLastAccess; ++i) {
        reg.SetRegAccessKey(m_strKey, i);
        if (reg.Read() != 0)
            return 1;
        if (const Value* v = Find(i); v && Differs(reg, *v))
            return 1;
    }
    return 0;
}

void CQV_SettingsPage::UpdateControls(int) {}

void CQV_SettingsPage::OnCheckBox(UINT nID) {
    for (const Check& c : m_checks)
        if (c.id == nID) {
            // The member is toggled without asking the box for its state, and before
            // UpdateControls, whose rules read the members.
            CQV_CheckBtn().ChgParam(c.member);
            if (c.mode >= 0)
                UpdateControls(c.mode);
            return;
        }
}

void CQV_SettingsPage::OnTextChange(UINT nID) {
    for (const Edit& e : m_edits)
        if (e.id == nID) {
            GetDlgItemText(static_cast<int>(nID), *e.member);
            return;
        }
}
