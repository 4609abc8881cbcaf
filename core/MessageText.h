#pragma once
// One row of a program's message table (the monitor's and the settings program's numbered boxes)
// and the modal box that shows it. The rows both programs have, word for word, are here once.
namespace qv {

struct MessageText {
    const char* line1;
    const char* line2;
    const char* buttons[3]; // the first buttonCount are shown
    int buttonCount;
    int defaultButton; // 1-based; 0: none
    const char* title;
};

// What the box's buttons answer: the first is "OK" or "Yes", the second "No" or "Cancel".
inline constexpr int kFirstButton = 5500;
inline constexpr int kSecondButton = 5501;

inline constexpr MessageText kSocketsFailedText{
    "Sockets initialization failed.", " ", {"OK"}, 1, 1, "Error Message"};
inline constexpr MessageText kDriverNotFoundText{
    "The orvane driver not found.", "Install the latest driver.", {"OK"}, 1, 1, "Error Message"};
inline constexpr MessageText kDriverTooOldText{
    "The old orvane driver version.", "Update the driver.", {"OK"}, 1, 1, "Error Message"};

// Shows the row as a modal box (line2, when given, in place of the row's) and returns the button
// pressed (kFirstButton ...).
int ShowMessageText(const MessageText& text, const char* line2 = nullptr);

} // namespace qv
