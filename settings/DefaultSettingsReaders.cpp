// Settings operations that compute rather than store: the CPU core-voltage window from a VID code
// and the hard-disk turn-off time of the power scheme.
#include "settings/CQV_Registry.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum class Bound { Upper, Lower };

// (1750 - 50 * vid) mV with the tolerance p percent, at 16 mV per count. Wide arithmetic: a VID
// above 35 or a tolerance above 100 (which no caller passes) must not overflow.
int CoreVoltageCount(int vid, unsigned int percent, Bound bound) {
    const std::int64_t nominal = 1750 - 50 * static_cast<std::int64_t>(vid);
    const std::int64_t factor = bound == Bound::Upper ? 100 + static_cast<std::int64_t>(percent)
                                                      : 100 - static_cast<std::int64_t>(percent);
    const std::int64_t count = nominal * factor / 100 / 16;
    return count > INT_MAX ? INT_MAX : count < INT_MIN ? INT_MIN : static_cast<int>(count);
}

// Offset of SpindownTimeoutAc (seconds, 0 = never) in the power scheme's "Policies" record.
constexpr DWORD kSpindownOffset = 64;

} // namespace

unsigned int CQV_Registry::GetVcoreALimit() {
    CQV_Registry reg("LIMIT");
    reg.SetRegAccessKey("LIMIT", 1);
    if (reg.Read() != ERROR_SUCCESS)
        return 0;
    // Decimal digits from the start; the first other character ends the number.
    unsigned long long value = 0;
    for (const char* p = reg.m_szRegBuff; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        if (value > UINT_MAX)
            return UINT_MAX;
    }
    return static_cast<unsigned int>(value);
}

void CQV_Registry::CpuVltCalcUpper(int nVid, int* pLimit) {
    *pLimit = CoreVoltageCount(nVid, GetVcoreALimit(), Bound::Upper);
}

void CQV_Registry::CpuVltCalcLower(int nVid, int* pLimit) {
    *pLimit = CoreVoltageCount(nVid, GetVcoreALimit(), Bound::Lower);
}

void CQV_Registry::GetRegHdPowerCfg(unsigned long* pSeconds) {
    qv::RegistryReadScope snapshot;
    HKEY config = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\PowerCfg", 0, KEY_READ, &config) != ERROR_SUCCESS)
        return;
    char scheme[257] = {};
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueEx(config, "CurrentPowerPolicy", nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && size <= 256) {
        status = RegQueryValueEx(config, "CurrentPowerPolicy", nullptr, &type,
                                 reinterpret_cast<BYTE*>(scheme), &size);
    } else if (status == ERROR_SUCCESS) {
        status = ERROR_MORE_DATA;
    }
    HKEY policies = 0;
    HKEY active = 0;
    if (status == ERROR_SUCCESS && type == REG_SZ &&
        RegOpenKeyEx(config, "PowerPolicies", 0, KEY_READ, &policies) == ERROR_SUCCESS) {
        scheme[size] = '\0'; // the text need not carry its zero
        if (RegOpenKeyEx(policies, scheme, 0, KEY_READ, &active) == ERROR_SUCCESS) {
            BYTE data[256];
            DWORD dataSize = sizeof data;
            // A record too short to hold the field leaves the preset: bytes past the data returned
            // are not the scheme's.
            if (RegQueryValueEx(active, "Policies", nullptr, nullptr, data, &dataSize) == ERROR_SUCCESS &&
                dataSize >= kSpindownOffset + 4) {
                *pSeconds = static_cast<unsigned long>(data[kSpindownOffset]) |
                            static_cast<unsigned long>(data[kSpindownOffset + 1]) << 8 |
                            static_cast<unsigned long>(data[kSpindownOffset + 2]) << 16 |
                            static_cast<unsigned long>(data[kSpindownOffset + 3]) << 24;
            }
            RegCloseKey(active);
        }
        RegCloseKey(policies);
    }
    RegCloseKey(config);
}
