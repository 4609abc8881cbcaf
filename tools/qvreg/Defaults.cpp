// qvreg defaults: the settings layout's defaults, the one command that needs the system's core.
#include "settings/CQV_Registry.h"
#include "settings/RegistryLayout.h"
#include "tools/qvreg/Commands.h"

#include <cstdio>

namespace qvreg {

int Defaults() {
    CQV_Registry().CreateDefaultReg();
    // The walk reports nothing itself: say here when settings could not be written.
    int missing = 0;
    for (const qv::RegistryKeyEntry& key : qv::RegistryLayout()) {
        CQV_Registry reg(key.key);
        for (const qv::RegistryValueEntry& value : key.values) {
            reg.m_strValueName = value.name;
            if (value.defaultText && reg.Read() != ERROR_SUCCESS)
                ++missing;
        }
    }
    if (missing == 0)
        return kExitOk;
    std::fprintf(stderr, "qvreg: %d settings are still missing: the settings store cannot be written\n",
                 missing);
    return kExitFailure;
}

} // namespace qvreg
