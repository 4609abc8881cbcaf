#pragma once
// The backends a board description leads to: the Linux hardware (one board for the process) and,
// for a description at fault, a backend whose board cannot be reached, so every driver open
// fails and the program shows its driver message.
#include "BoardDescription.h"
#include "LinuxBoard.h"
#include "devices/common/BoardBackend.h"

#include <memory>
#include <optional>
#include <string>

namespace qv::hw {

inline constexpr const char* kDefaultBoardFile = "/etc/qv3820/board.conf";

// QV_BOARD_CONF, or the default file. Set and empty: no description (the simulated board).
std::string BoardFilePath();

// The description in the file. absent: there is no file (or no name). Otherwise board is set when
// it parsed, else the fault has been told on standard error and syslog.
struct LoadedDescription {
    bool absent = false;
    std::optional<BoardDescription> board;
};
LoadedDescription LoadBoardDescription(const std::string& path);

class LinuxBackend final : public dev::BoardBackend {
public:
    explicit LinuxBackend(std::unique_ptr<LinuxBoard> board) : m_board(std::move(board)) {}
    std::string Locate() override { return "linux"; }
    dev::BoardInterface* ForThread(const std::string&) override { return m_board.get(); }
    bool DrivesHardware() const override { return true; }

private:
    std::unique_ptr<LinuxBoard> m_board;
};

class UnusableBackend final : public dev::BoardBackend {
public:
    std::string Locate() override { return "unusable"; }
    dev::BoardInterface* ForThread(const std::string&) override { return nullptr; }
};

} // namespace qv::hw
