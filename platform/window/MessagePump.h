#pragma once
// Running the window thread's queue from code that has no loop of its own: tests, and start-up
// code waiting for a window. Posted messages, timers and cross-thread sends are handled meanwhile.
#include <functional>

namespace qv::window {

// Handles everything that is due now.
void PumpMessages();
// Handles messages until done() is true or timeoutMs have passed; returns done().
bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs);
// Handles messages for ms milliseconds.
void PumpMessagesFor(int ms);
// True once the program has been asked to quit (PostQuitMessage, also from a termination
// signal): code waiting this way should stop waiting.
bool QuitRequested();

// The quit request of PostQuitMessage: once posted it stays, and every loop ends at once.
bool QuitPosted();
int QuitCode();

} // namespace qv::window
