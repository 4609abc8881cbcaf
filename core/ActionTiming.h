#pragma once
// The delays of the buzzer and popup windows in one table, so that tests can replace them with
// short ones and run the patterns on real timers in milliseconds instead of seconds and hours.
#include "platform/WinTypes.h"

namespace qv {

struct ActionTiming {
    UINT buzzerFirstMs = 3000;       // from the buzzer window's creation to its first tone
    UINT buzzerRearmNtMs = 3000;     // after each tone's end on the NT family (the tone lasts 1 s)
    UINT buzzerRearm9xMs = 4000;     // after each driver tone on the 95/98 family
    UINT popupReshowMs = 5000;       // popup: raise while shown, or show again after "OK"
    UINT popupAfterHourMs = 3600000; // popup: show again after "OK" with the hour box ticked
};

// The delays in force: the defaults above unless a test replaced them.
const ActionTiming& CurrentActionTiming();

// Tests only: replaces the delays for the scope's life, then restores the previous ones.
class ScopedActionTiming {
public:
    explicit ScopedActionTiming(const ActionTiming& timing);
    ~ScopedActionTiming();
    ScopedActionTiming(const ScopedActionTiming&) = delete;
    ScopedActionTiming& operator=(const ScopedActionTiming&) = delete;

private:
    ActionTiming m_previous;
};

} // namespace qv
