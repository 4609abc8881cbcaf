/*
 * Shows a message by copying one row of a constant table into a new CQV_MdlMsgbox and running it
 * modally. Message numbers start at 1 and rows at 0, so SaveChanges (6) takes row 5.
 */
#include "config/ConfigMessages.h"

#include "core/CQV_MdlMsgbox.h"

#include <iterator>

namespace qv::config {
namespace {

struct MessageText {
    const char* line1;
    const char* line2;
    // A row with fewer than three buttons leaves the rest null; buttonCount keeps the copying loop
    // away from them.
    const char* buttons[3];
    int buttonCount;
    int defaultButton; // 0: none
    const char* title;
};

// The assertion below compares only the number of rows with the last message number. Two swapped
// rows would still compile and show the wrong text.
constexpr MessageText kTexts[] = {
    {"Orvane property has started.",
     "Terminate the orvane property in starting.",
     {"OK"},
     1,
     1,
     "Error Message"},
    {"Sockets initialization failed.", " ", {"OK"}, 1, 1, "Error Message"},
    {"The orvane driver not found.", "Install the latest driver.", {"OK"}, 1, 1, "Error Message"},
    {"The old orvane driver version.", "Update the driver.", {"OK"}, 1, 1, "Error Message"},
    {"Please entry an integer between 5 and 255", " ", {"OK"}, 1, 0, "Error Message"},
    {"Save changes to the registry?", " ", {"Yes", "No", "Cancel"}, 3, 1, "Confirmation Message"},
    {"The settings could not be saved.",
     "The settings store cannot be written.",
     {"OK"},
     1,
     1,
     "Error Message"},
    {"The settings could not be read.",
     "Pages without their settings start switched off.",
     {"OK"},
     1,
     1,
     "Error Message"},
};
// One row per message, in the order of their numbers.
static_assert(std::size(kTexts) == static_cast<size_t>(Message::ReadFailed));

} // namespace

int ShowMessage(Message message) {
    // The index is not range-checked, so the argument must be one of the enumerators.
    const MessageText& t = kTexts[static_cast<int>(message) - 1];
    CQV_MdlMsgbox box;
    box.m_strMessage[0] = t.line1;
    box.m_strMessage[1] = t.line2;
    for (int i = 0; i < t.buttonCount; ++i)
        box.m_strButton[i] = t.buttons[i];
    box.m_strTitle = t.title;
    box.m_nButtonCount = t.buttonCount;
    box.m_nDefaultButton = t.defaultButton;
    return box.DoModal();
}

} // namespace qv::config
