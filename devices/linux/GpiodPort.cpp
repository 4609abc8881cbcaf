// The digital lines through libgpiod 1.x (the character device /dev/gpiochipN); the build refuses
// libgpiod 2, whose interface differs.
#include "GpioPort.h"

#include <gpiod.h>

#include <cerrno>

namespace qv::hw {
namespace {

constexpr const char* kConsumer = "qv3820";

struct ChipCloser {
    void operator()(gpiod_chip* chip) const { gpiod_chip_close(chip); }
};
using ChipHandle = std::unique_ptr<gpiod_chip, ChipCloser>;

// The line belongs to its chip: both are held for as long as the line is.
class GpiodLine final : public GpioLine {
public:
    GpiodLine(ChipHandle chip, gpiod_line* line) : m_chip(std::move(chip)), m_line(line) {}
    // This body runs before the members are destroyed, so the line is released while its chip is
    // still open; m_chip closes the chip afterwards.
    ~GpiodLine() override { gpiod_line_release(m_line); }

    bool Get(int& value) override {
        const int v = gpiod_line_get_value(m_line);
        if (v < 0)
            return false;
        value = v;
        return true;
    }
    bool Set(int value) override { return gpiod_line_set_value(m_line, value ? 1 : 0) == 0; }

private:
    ChipHandle m_chip;
    gpiod_line* m_line;
};

class GpiodPort final : public GpioPort {
public:
    std::optional<unsigned> LineCount(const std::string& chip, int& error) override {
        // Cleared first, so that a lookup failing without setting errno is told as ENOENT and not
        // by the leftover of an earlier call.
        errno = 0;
        ChipHandle handle(gpiod_chip_open_lookup(chip.c_str()));
        if (!handle) {
            error = errno ? errno : ENOENT;
            return std::nullopt;
        }
        return gpiod_chip_num_lines(handle.get());
    }

    std::unique_ptr<GpioLine> Request(const std::string& chip, unsigned offset, bool output, bool activeLow,
                                      int initial, int& error) override {
        errno = 0;
        ChipHandle handle(gpiod_chip_open_lookup(chip.c_str()));
        // A chip that did not open gives a null line and so done = -1 below: lookup, line and
        // request failures share one exit, with errno from the call that failed.
        gpiod_line* line = handle ? gpiod_chip_get_line(handle.get(), offset) : nullptr;
        const int flags = activeLow ? GPIOD_LINE_REQUEST_FLAG_ACTIVE_LOW : 0;
        const int done = !line    ? -1
                         : output ? gpiod_line_request_output_flags(line, kConsumer, flags, initial ? 1 : 0)
                                  : gpiod_line_request_input_flags(line, kConsumer, flags);
        if (done != 0) {
            // errno is read before handle goes out of scope, as closing the chip could change it.
            error = errno ? errno : ENOENT;
            return nullptr;
        }
        // The chip moves into the line object, since closing it here would free the line with it.
        // Each held line thus has its own open chip.
        return std::make_unique<GpiodLine>(std::move(handle), line);
    }
};

} // namespace

std::unique_ptr<GpioPort> MakeGpiodPort() {
    return std::make_unique<GpiodPort>();
}

} // namespace qv::hw
