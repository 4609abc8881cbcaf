#pragma once
// What a poll works out from the settings, kept while the settings are the same: the value is
// worked out again whenever the read scope's snapshot token (platform/Registry.h) differs from
// the one it was worked out under, so a change saved by the settings program counts at the next
// poll as before. Outside a scope (token 0), or when a read of the store failed meanwhile (that
// failure must be noted again at every poll), nothing is kept.
#include "platform/Registry.h"
#include "settings/StoreHealth.h"

#include <cstdint>
#include <utility>

namespace qv {

template <class T> class SettingsMemo {
public:
    // The value worked out by work() (a T), or the one kept from a poll that saw the same settings.
    template <class Work> const T& Get(Work&& work) {
        const std::uint64_t token = RegistrySnapshotToken();
        if (token == 0 || token != m_token) {
            const unsigned long failures = StoreFailuresNoted();
            m_value = std::forward<Work>(work)();
            m_token = StoreFailuresNoted() == failures ? token : 0;
        }
        return m_value;
    }
    // Works the value out again at the next Get.
    void Forget() { m_token = 0; }

private:
    std::uint64_t m_token = 0;
    T m_value{};
};

} // namespace qv
