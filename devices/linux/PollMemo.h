#pragma once
// What a caller works out from one poll's answers (SysfsTree::PollStamp), by key: worked out
// once in that poll, since its answers give the same again; outside a poll at every call.
#include <string>
#include <utility>
#include <vector>

namespace qv::hw {

template <class Value> class PollMemo {
public:
    template <class Work> Value Get(unsigned long poll, const std::string& key, const Work& work) const {
        if (poll == 0)
            return work();
        if (poll != m_poll) {
            m_values.clear();
            m_poll = poll;
        }
        for (const auto& [k, value] : m_values)
            if (k == key)
                return value;
        m_values.emplace_back(key, work());
        return m_values.back().second;
    }
    void Forget() const { m_poll = 0; }

private:
    mutable unsigned long m_poll = 0;
    mutable std::vector<std::pair<std::string, Value>> m_values; // a few: found by comparing
};

} // namespace qv::hw
