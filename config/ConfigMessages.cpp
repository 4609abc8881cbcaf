/*
 * Keeps the texts and buttons of the settings program's message boxes in one table and shows a box
 * by its message number.
 */
#include "config/ConfigMessages.h"

#include "core/MessageText.h"

#include <iterator>

namespace qv::config {
namespace {

// The assertion below notices a missing row but not two swapped ones, so a new message needs its
// row at the matching place.
constexpr MessageText kTexts[] = {
    {"Orvane property has started.",
     "Terminate the orvane property in starting.",
     {"OK"},
     1,
     1,
     "Error Message"},
    kSocketsFailedText,
    kDriverNotFoundText,
    kDriverTooOldText,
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

// Messages count from 1 and rows from 0: TimeoutOutOfRange, 5, takes kTexts[4].
int ShowMessage(Message message) {
    return ShowMessageText(kTexts[static_cast<int>(message) - 1]);
}

} // namespace qv::config
