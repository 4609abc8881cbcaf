#include "monitor/MonitorMessages.h"

#include "core/CQV_MdlMsgbox.h"

namespace qv::monitor {
namespace {

constexpr int kFirstButton = 5500;

constexpr MessageText kTexts[] = {
    {"Orvane has started.", "Terminate the orvane in starting.", "OK", nullptr, "Error Message", 1, 1},
    {"Sockets initialization failed.", " ", "OK", nullptr, "Error Message", 1, 1},
    {"The orvane driver not found.", "Install the latest driver.", "OK", nullptr, "Error Message", 1, 1},
    {"The old orvane driver version.", "Update the driver.", "OK", nullptr, "Error Message", 1, 1},
    {"The orvane is terminated.", "Are you sure?", "OK", "Cancel", "Confirmation Message", 2, 2},
    {"Reset Error Action?", " ", "OK", "Cancel", "Reset Message", 2, 1},
    {"The SMART log file has not been opened.", "Please check account authority.", "OK", nullptr,
     "Error Message", 1, 1},
};

} // namespace

const MessageText& TextOf(Message message) {
    return kTexts[static_cast<int>(message) - 1];
}

int ShowMessage(Message message) {
    const MessageText& t = TextOf(message);
    CQV_MdlMsgbox box;
    box.m_strMessage[0] = t.line1;
    box.m_strMessage[1] = t.line2;
    box.m_strButton[0] = t.button1;
    if (t.button2)
        box.m_strButton[1] = t.button2;
    box.m_strTitle = t.title;
    box.m_nButtonCount = t.buttonCount;
    box.m_nDefaultButton = t.defaultButton;
    return box.DoModal();
}

bool Confirmed(int result) {
    return result == kFirstButton;
}

} // namespace qv::monitor
