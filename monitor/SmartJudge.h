#pragma once
// The SMART judgement of one attribute: against the drive's own threshold, then against the
// disk model's rule from the installation. Pure; every caller asks this function.
#include "devices/common/SmartRecords.h"
#include "monitor/SmartRules.h"

namespace qv::monitor {

enum class SmartVerdict {
    Empty, // entry without attribute (id 0): not judged
    Passed,
    DriveThreshold, // current value at or below the drive's threshold
    RuleRaw,        // the rule's threshold reached by the raw value, masked
    RuleCurrent,    // the rule's threshold at or above the current value
};

constexpr bool Failed(SmartVerdict v) {
    return v == SmartVerdict::DriveThreshold || v == SmartVerdict::RuleRaw || v == SmartVerdict::RuleCurrent;
}

// The drive's threshold is the first threshold entry with the attribute's id. A threshold of 0 means
// "always passing" for ATA drives (healthy drives report current values of 0 against it), so it is
// not judged. Only when the drive's threshold passes is the model's rule for the id looked at (none
// when model is null): with the raw flag, failed when (raw & ~mask) >= (threshold & ~mask) in 64
// bits; without it, failed when threshold >= current. Rules stay exactly as the installation wrote
// them: a threshold of 0 with the raw flag always fails.
SmartVerdict JudgeAttribute(const QV_SMART_ATTRIBUTE& attribute, const QV_SMART_THRESHOLD_TABLE& thresholds,
                            const QV_SMART_SETTING* model);

} // namespace qv::monitor
