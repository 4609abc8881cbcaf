// Input: the SMART data sector, the threshold sector and the identification sector (512 bytes
// each, short input zero-filled), then rule texts, one per line: ID, threshold, raw flag, mask
// repeating. Checks what must hold whatever a drive or an installation hands over.
#include "devices/common/AtaSmart.h"
#include "devices/common/SmartConversion.h"
#include "monitor/SettingNumbers.h"
#include "monitor/SmartDiskModel.h"
#include "monitor/SmartJudge.h"
#include "monitor/SmartLogFormat.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Cuts one input into three sectors and rule texts, turns them into the monitor's tables and rule
// set, then runs the attributes through the judge and the log formatter. A broken property traps
// in Require, which the fuzzer reports as a crash. The Take calls must follow the input's layout,
// since each moves the shared data and size on.
void Require(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Leaves the rest of out as it was, so callers pass zeroed memory. Of 600 bytes the first sector
// gets 512, the second 88 and the third none.
std::size_t Take(const std::uint8_t*& data, std::size_t& size, void* out, std::size_t n) {
    const std::size_t k = size < n ? size : n;
    std::memcpy(out, data, k);
    data += k;
    size -= k;
    return k;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::dev::Sector sector{}, thresholdSector{};
    QV_IDENTIFY_DEVICE identify{};
    Take(data, size, sector.data(), sector.size());
    Take(data, size, thresholdSector.data(), thresholdSector.size());
    Take(data, size, &identify, sizeof identify);

    const QV_SMART_ATTRIBUTE_TABLE attributes = qv::dev::AttributeTableOf(sector);
    const QV_SMART_THRESHOLD_TABLE thresholds = qv::dev::ThresholdTableOf(thresholdSector);
    // Every entry goes back to the drive's 12 bytes unchanged.
    for (int i = 0; i < QV_SMART_ENTRIES; ++i) {
        const QV_ATA_ATTRIBUTE back = QvAtaAttributeOf(attributes.entry[i]);
        Require(std::memcmp(&back, sector.data() + 2 + 12 * i, 12) == 0);
    }

    char model[qv::monitor::kModelBuffer];
    qv::monitor::TakeModel(identify, model);
    const std::size_t length = std::strlen(model);
    Require(length <= QV_MODEL_LENGTH);
    // Trailing blanks must be gone, except that a model of one character may be a blank.
    Require(length == 0 || model[length - 1] != ' ' || length == 1);

    // The rest: rule texts.
    std::vector<std::string> lines(1);
    // Zero bytes are dropped because the lines are later read as C strings, which would end there.
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else if (data[i] != '\0')
            lines.back() += static_cast<char>(data[i]);
    }
    QV_SMART_SETTING rules{};
    std::strcpy(rules.szModel, "fuzz");
    // Takes complete groups of four lines only: seven lines give one rule and the last three are
    // ignored.
    for (std::size_t i = 0, n = 0; i + 3 < lines.size() && n < QV_SMART_RULES; i += 4, ++n) {
        QV_SMART_RULE& r = rules.rule[n];
        r.bId = static_cast<BYTE>(qv::monitor::LeadingDecimal(lines[i].c_str()));
        const qv::monitor::Hex64 t = qv::monitor::SplitHex64(lines[i + 1].c_str());
        r.dwThresholdHigh = t.high;
        r.dwThresholdLow = t.low;
        r.nRawFlag = lines[i + 2] == "1" ? 1 : 0;
        const qv::monitor::Hex64 m = qv::monitor::SplitHex64(lines[i + 3].c_str());
        r.dwMaskHigh = m.high;
        r.dwMaskLow = m.low;
        qv::monitor::CopyCut(r.szName, sizeof r.szName, lines[i].c_str());
        Require(std::strlen(r.szName) <= QV_SMART_RULE_NAME);
    }

    for (const QV_SMART_ATTRIBUTE& a : attributes.entry) {
        const qv::monitor::SmartVerdict v = qv::monitor::JudgeAttribute(a, thresholds, &rules);
        // Empty is the verdict exactly when the ID is 0, whatever the rules say.
        Require((a.bId == 0) == (v == qv::monitor::SmartVerdict::Empty));
        // Without rules only the drive's threshold can fail an attribute.
        const qv::monitor::SmartVerdict own = qv::monitor::JudgeAttribute(a, thresholds, nullptr);
        Require(own != qv::monitor::SmartVerdict::RuleRaw && own != qv::monitor::SmartVerdict::RuleCurrent);
        // The drive's own threshold takes precedence: adding rules must not change that verdict.
        if (own == qv::monitor::SmartVerdict::DriveThreshold)
            Require(v == own);
    }

    std::tm local{};
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    const std::string text = qv::monitor::SmartLogCheckLines(local, attributes);
    std::size_t crlf = 0;
    for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2)
        ++crlf;
    // One line per table entry, empty ones included, plus one more; no attribute value may add or
    // lose a line break.
    Require(crlf == QV_SMART_ENTRIES + 1);
    return 0;
}
