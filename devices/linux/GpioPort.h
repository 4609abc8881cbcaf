#pragma once
// The seam to the digital lines: chips looked up by the name the description gives, lines
// requested once and held. Values are logical: an active-low line is inverted by the port, as the
// kernel does. Two ports: libgpiod on a machine (GpiodPort), files in a test folder (FileGpioPort).
#include <memory>
#include <optional>
#include <string>

namespace qv::hw {

class GpioLine {
public:
    virtual ~GpioLine() = default;
    virtual bool Get(int& value) = 0;
    virtual bool Set(int value) = 0;
};

class GpioPort {
public:
    virtual ~GpioPort() = default;
    // One poll of the board (nestable), as SysfsTree's.
    virtual void BeginPoll() {}
    virtual void EndPoll() {}
    // The number of lines of the chip; nullopt with the errno in error when the chip cannot be
    // opened (ENOENT: no such chip, EACCES: not permitted).
    virtual std::optional<unsigned> LineCount(const std::string& chip, int& error) = 0;
    // Null with the errno in error when the line cannot be had (busy, no permission); an output
    // starts at initial.
    virtual std::unique_ptr<GpioLine> Request(const std::string& chip, unsigned offset, bool output,
                                              bool activeLow, int initial, int& error) = 0;
};

std::unique_ptr<GpioPort> MakeGpiodPort();

} // namespace qv::hw
