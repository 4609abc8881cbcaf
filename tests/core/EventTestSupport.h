#pragma once
// What the engine, buzzer and popup tests share: a state folder with the default settings and the
// simulated board, settings by hand, and the system's outputs read back (event-log codes of the
// engine, power requests, tones, popup lines).
#include "core/CQV_PopupMsgbox.h"
#include "devices/sim/Board.h"
#include "tests/support/TempStateDir.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace qv::test {

struct Setting {
    const char* key;
    const char* name;
    const char* value; // null: the value is removed
};

// Writes (or removes) one value below SOFTWARE\QV3820.
void Store(const Setting& setting);
void Store(const std::vector<Setting>& settings);

// Codes (identifier - 0xC0000000) of the records of source "Orvane", in the order written.
std::vector<int> RecordedCodes();
// The flags of every ExitWindowsEx request in power.log, in order.
std::vector<int> PowerRequests();
// Texts of the popup's lines 0 .. m_nLineCount - 1; none without an object.
std::vector<std::string> PopupLines(const CQV_PopupMsgbox* popup);
// A window rectangle in its dialog's client coordinates.
CRect RectInParent(const CWnd* control);

// A fresh installation in its own state folder: the default settings, the simulated board,
// dry-run power requests and tones that do not block. Rows of a table each make their own.
class Installation {
public:
    Installation();
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    qv::sim::OutputRow Output(qv::sim::OutputId id);
    qv::sim::BoardRow BoardState();

    TempStateDir m_state;
    qv::sim::Board m_board;
};

class ActionTest : public ::testing::Test {
protected:
    static void SetOsVersion(const char* version) { ::setenv("QV_OSVERSION", version, 1); }
    Installation m_installation;
};

} // namespace qv::test
