/*
 * Checks the text typed for a value and packs the result into a Change that can be run later. The
 * setters work in two stages: bad text is refused at once with nullopt and an error, and good text
 * is converted and captured by value in a lambda, because the Change outlives the arguments it was
 * made from. Only SetLimit also supplies a check, since its rule depends on another value of the
 * board.
 */
#include "SimValues.h"

#include "SimArgs.h"
#include "SimRows.h"
#include "devices/common/ChannelTable.h"

#include <climits>

namespace qvsim {

std::string Num(std::int64_t v) {
    return std::to_string(v);
}

// The null check tests as false, which tells the caller that no working copy is needed for this
// change.
Change SimpleChange(std::string what, std::function<bool(qv::sim::Board&)> apply) {
    return Change{nullptr, std::move(apply), std::move(what)};
}

// error is written only on failure; "300" for a byte gives "'300' is not a number from 0 to 255".
std::optional<std::int64_t> CheckedValue(std::string_view text, std::int64_t min, std::int64_t max,
                                         std::string& error) {
    auto v = ParseInRange(text, min, max);
    if (!v)
        error = "'" + std::string(text) + "' is not a number from " + Num(min) + " to " + Num(max);
    return v;
}

std::optional<Change> SetFlag(std::string_view text, std::string& error,
                              std::function<bool(qv::sim::Board&, bool)> f) {
    auto v = CheckedValue(text, 0, 1, error);
    if (!v)
        return std::nullopt;
    const bool on = *v != 0;
    return SimpleChange("", [f, on](qv::sim::Board& b) { return f(b, on); });
}

std::optional<Change> SetByte(std::string_view text, std::string& error,
                              std::function<bool(qv::sim::Board&, int)> f) {
    auto v = CheckedValue(text, 0, 255, error);
    if (!v)
        return std::nullopt;
    const int n = static_cast<int>(*v);
    return SimpleChange("", [f, n](qv::sim::Board& b) { return f(b, n); });
}

// a.a must already be a valid channel number, as it is used as an index here.
std::optional<Change> SetLimit(const KeyArgs& a, std::string_view text, std::string& error, bool upper) {
    auto v = CheckedValue(text, INT_MIN, INT_MAX, error);
    if (!v)
        return std::nullopt;
    const int ch = a.a;
    const int n = static_cast<int>(*v);
    const bool temperature = qv::ChannelAt(ch).kind == qv::ChannelKind::Temperature;
    if (!upper && temperature) {
        error = "temperatures have an upper limit only";
        return std::nullopt;
    }
    Change c;
    // The new limit is compared with the other one in the working copy and then stored there, so
    // later changes of the same command see it. From limits 5 to 10, lower 20 followed by upper 30
    // is refused at the first step (10 < 20), while upper 30 followed by lower 20 passes. Equal
    // limits are allowed.
    c.check = [=](BoardSnapshot& s) -> std::string {
        auto& r = s.channels[static_cast<size_t>(ch)];
        const int newUpper = upper ? n : r.upper;
        const int newLower = upper ? r.lower : n;
        if (!temperature && newUpper < newLower)
            return "the upper limit of channel " + Num(ch) + " would lie below its lower limit (" +
                   Num(newUpper) + " < " + Num(newLower) + ")";
        r.upper = newUpper;
        r.lower = newLower;
        return {};
    };
    // SetLimits takes both limits, so the other one is read from the board at this point, after
    // earlier changes of the command were applied.
    c.apply = [=](qv::sim::Board& b) {
        auto s = b.Snapshot();
        if (!s)
            return false;
        const auto& r = Ch(*s, ch);
        return b.SetLimits(ch, upper ? n : r.upper, upper ? r.lower : n);
    };
    return c;
}

std::optional<Change> SetModel(const KeyArgs& a, std::string_view t, std::string& e) {
    if (t.size() > QV_MODEL_LENGTH) {
        e = "a model has at most 40 characters";
        return std::nullopt;
    }
    for (char c : t)
        if (c < 0x20 || c > 0x7E) {
            e = "a model is printable ASCII text";
            return std::nullopt;
        }
    return SimpleChange("", [d = a.a, m = std::string(t)](qv::sim::Board& b) { return b.SetModel(d, m); });
}

std::optional<Change> SetDriverVersion(const KeyArgs&, std::string_view t, std::string& e) {
    int major = 0, minor = 0;
    if (!ParseVersion(t, major, minor)) {
        e = "a version is MAJOR.MINOR, for example 0.9";
        return std::nullopt;
    }
    return SimpleChange("", [=](qv::sim::Board& b) { return b.SetDriverVersion(major, minor); });
}

} // namespace qvsim
