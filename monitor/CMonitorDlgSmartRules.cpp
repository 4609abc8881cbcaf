// CMonitorDlg: the per-model SMART rules, read once at start-up from the subkeys the installation
// writes below SOFTWARE\QV3820\SMART: one per disk model, each with numbered rules "00" to "29".
#include "devices/common/ChannelTable.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/SettingNumbers.h"
#include "settings/CQV_Registry.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSmartKey = qv::ChannelKey(qv::kSmartChannel); // "SMART"
constexpr DWORD kSubkeyNameRoom = 256;

// Reads one value of a rule's subkey; false (and the buffer as it was) when it is not there.
bool ReadRuleValue(CQV_Registry& reg, const char* name) {
    reg.m_strValueName = name;
    return reg.Read() == ERROR_SUCCESS;
}

// The rules of one model: its list ends at the first numbered subkey whose "ID" cannot be read. A
// value that is not read keeps 0.
void ReadModelRules(const char* subkey, QV_SMART_SETTING& entry) {
    for (int nn = 0; nn < QV_SMART_RULES; ++nn) {
        CString key;
        key.Format("%s\\%s\\%02d", kSmartKey, subkey, nn);
        CQV_Registry reg(key);
        QV_SMART_RULE& rule = entry.rule[nn];
        if (!ReadRuleValue(reg, "ID"))
            return;
        rule.bId = static_cast<BYTE>(qv::monitor::LeadingDecimal(reg.m_szRegBuff)); // kept in 8 bits
        if (ReadRuleValue(reg, "Name"))
            qv::monitor::CopyCut(rule.szName, sizeof rule.szName, reg.m_szRegBuff);
        if (ReadRuleValue(reg, "Threshold")) {
            const qv::monitor::Hex64 t = qv::monitor::SplitHex64(reg.m_szRegBuff);
            rule.dwThresholdHigh = t.high;
            rule.dwThresholdLow = t.low;
        }
        if (ReadRuleValue(reg, "RAWFlag"))
            rule.nRawFlag = std::strcmp(reg.m_szRegBuff, "1") == 0 ? 1 : 0;
        if (ReadRuleValue(reg, "RAWMask")) {
            const qv::monitor::Hex64 m = qv::monitor::SplitHex64(reg.m_szRegBuff);
            rule.dwMaskHigh = m.high;
            rule.dwMaskLow = m.low;
        }
    }
}

} // namespace

void CMonitorDlg::ReadSmartSettings() {
    FreeSmartSettings();
    qv::RegistryReadScope snapshot; // one snapshot for the whole table
    HKEY hKey = 0;
    const CString path = CString("SOFTWARE\\QV3820\\") + kSmartKey;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    DWORD nSubkeys = 0;
    if (RegQueryInfoKey(hKey, nullptr, nullptr, nullptr, &nSubkeys, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        nSubkeys == 0) {
        RegCloseKey(hKey);
        return;
    }
    m_pSmartSettings = std::make_unique<QV_SMART_SETTING[]>(nSubkeys); // zeroed
    m_nSmartSettings = static_cast<int>(nSubkeys);
    for (DWORD i = 0; i < nSubkeys; ++i) {
        char name[kSubkeyNameRoom] = {};
        DWORD room = kSubkeyNameRoom;
        if (RegEnumKeyEx(hKey, i, name, &room, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            continue;
        QV_SMART_SETTING& entry = m_pSmartSettings[i];
        // The field holds 43 characters; a longer name, which no disk reports, matches no disk.
        qv::monitor::CopyCut(entry.szModel, sizeof entry.szModel, name);
        ReadModelRules(name, entry);
    }
    RegCloseKey(hKey);
}

void CMonitorDlg::FreeSmartSettings() {
    m_pSmartSettings.reset();
    m_nSmartSettings = 0;
}
