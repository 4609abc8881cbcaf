/*
 * Judges one attribute in two stages, the drive's threshold table and then the model's rule; the
 * first failure found decides the verdict.
 */
#include "monitor/SmartJudge.h"

namespace qv::monitor {
namespace {

bool BelowDriveThreshold(const QV_SMART_ATTRIBUTE& a, const QV_SMART_THRESHOLD_TABLE& thresholds) {
    for (const QV_SMART_THRESHOLD& t : thresholds.entry)
        if (t.bId == a.bId)
            return t.bThreshold != 0 && a.bCurrent <= t.bThreshold;
    // An id missing from the table is no failure, so the model's rule still gets its turn.
    return false;
}

} // namespace

SmartVerdict JudgeAttribute(const QV_SMART_ATTRIBUTE& attribute, const QV_SMART_THRESHOLD_TABLE& thresholds,
                            const QV_SMART_SETTING* model) {
    // Unfilled rules carry id 0 too, so an empty entry going further could match one in FindRule.
    if (attribute.bId == 0)
        return SmartVerdict::Empty;
    if (BelowDriveThreshold(attribute, thresholds))
        return SmartVerdict::DriveThreshold;
    const QV_SMART_RULE* rule = model ? FindRule(*model, attribute.bId) : nullptr;
    if (!rule)
        return SmartVerdict::Passed;
    const std::uint64_t threshold = JoinHex64(rule->dwThresholdHigh, rule->dwThresholdLow);
    if (rule->nRawFlag == 1) {
        // With mask 0xFF, raw 0x1FF and threshold 0x105 both become 0x100, which fails.
        const std::uint64_t keep = ~JoinHex64(rule->dwMaskHigh, rule->dwMaskLow);
        return (QvSmartRawValue(attribute) & keep) >= (threshold & keep) ? SmartVerdict::RuleRaw
                                                                         : SmartVerdict::Passed;
    }
    return threshold >= attribute.bCurrent ? SmartVerdict::RuleCurrent : SmartVerdict::Passed;
}

} // namespace qv::monitor
