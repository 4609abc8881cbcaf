/*
 * Gives the tests both ends of the program: settings go in through the registry, and results come
 * back from the event log, power.log, a board snapshot or the popup's own controls. An
 * Installation comes first, because it provides the state folder and the defaults that a Store
 * call then overrides. The list readers return an empty list when their source cannot be read, the
 * same answer as for a source with no entries.
 */
#include "tests/core/EventTestSupport.h"

#include "platform/EventLogReader.h"
#include "platform/Registry.h"
#include "platform/StateDir.h"
#include "settings/CQV_Registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace qv::test {

void Store(const Setting& s) {
    CQV_Registry reg(s.key);
    if (s.value) {
        reg.m_strValueName = s.name;
        std::snprintf(reg.m_szRegBuff, sizeof reg.m_szRegBuff, "%s", s.value);
        // A failed ASSERT leaves this function but not the test that called it, which goes on with
        // the setting unwritten.
        ASSERT_EQ(reg.Write(), 0) << s.key << "\\" << s.name;
        return;
    }
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, reg.m_strSubKey.c_str(), 0, KEY_WRITE, &key), 0) << s.key;
    // The result is ignored, so removing a value that was not there passes too.
    RegDeleteValue(key, s.name);
    RegCloseKey(key);
}

void Store(const std::vector<Setting>& settings) {
    for (const Setting& s : settings)
        Store(s);
}

std::vector<int> RecordedCodes() {
    std::vector<EventRecord> records;
    EventLogReader reader;
    std::vector<int> codes;
    if (reader.ReadAll(records) != EventLogReader::Status::Ok)
        return codes;
    // The subtraction leaves the code: 0xC0000102 becomes 0x102, which is 258.
    for (const EventRecord& r : records)
        if (r.source == "Orvane")
            codes.push_back(static_cast<int>(r.eventId - 0xC0000000u));
    return codes;
}

std::vector<int> PowerRequests() {
    std::ifstream log(StatePath("power.log"));
    std::vector<int> flags;
    std::string line;
    while (std::getline(log, line)) {
        const auto at = line.find("flags=");
        // The 6 is the length of "flags="; atoi then stops at the first character after the
        // number.
        if (at != std::string::npos)
            flags.push_back(std::atoi(line.c_str() + at + 6));
    }
    return flags;
}

std::vector<std::string> PopupLines(const CQV_PopupMsgbox* popup) {
    std::vector<std::string> lines;
    if (!popup)
        return lines;
    for (int i = 0; i < popup->m_nLineCount; ++i) {
        CString text;
        popup->GetDlgItemText(IDC_POPUP_LINE1 + i, text);
        lines.push_back(text.str());
    }
    return lines;
}

CRect RectInParent(const CWnd* control) {
    CRect rect;
    control->GetWindowRect(rect);
    control->GetParent()->ScreenToClient(rect);
    return rect;
}

Installation::Installation() {
    ::setenv("QV_POWER", "dry-run", 1); // never a real shutdown
    ::setenv("QV_BEEP_SCALE", "0", 1);
    ::setenv("QV_BEEP_DEVICE", "none", 1);
    ::unsetenv("QV_OSVERSION");
    // The members are constructed before this body runs, so the state folder is in place when the
    // defaults are written.
    CQV_Registry().CreateDefaultReg();
}

Installation::~Installation() {
    ::unsetenv("QV_OSVERSION");
}

qv::sim::OutputRow Installation::Output(qv::sim::OutputId id) {
    auto snap = m_board.Snapshot();
    EXPECT_TRUE(snap.has_value());
    return snap ? snap->outputs[static_cast<int>(id)] : qv::sim::OutputRow{};
}

qv::sim::BoardRow Installation::BoardState() {
    auto snap = m_board.Snapshot();
    EXPECT_TRUE(snap.has_value());
    return snap ? snap->board : qv::sim::BoardRow{};
}

} // namespace qv::test
