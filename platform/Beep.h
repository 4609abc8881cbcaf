#pragma once
// The tone call. Beep sounds the tone and returns when it ends, as the original does; StartBeep
// sounds the same tone and returns at once, for a window thread that must not wait for it.
//
// Sound: the PC speaker through its input event device (the first /dev/input/by-path/*-event-spkr;
// QV_BEEP_DEVICE names another device, or "none" for silence). No device, or one that cannot be
// written, only means no sound.
// Record: every tone is appended to tones.log in the state folder as
// "<unix time ms> beep <frequency> Hz <duration> ms", so tests and qvsim can see it.
// QV_BEEP_SCALE (a number >= 0, default 1) scales how long a tone lasts here, so how long Beep
// blocks (0 = not at all); the recorded duration stays the requested one.
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Frequency 37 to 32767 Hz, as the original accepts; FALSE (nothing sounded or recorded) otherwise.
BOOL Beep(DWORD dwFreq, DWORD dwDuration);

namespace qv {

// Beep without the wait: the tone is recorded, switched on, and switched off after its length on
// a worker of its own (a tone asked for while one sounds follows it). FALSE for a frequency Beep
// refuses.
BOOL StartBeep(DWORD dwFreq, DWORD dwDuration);

// How long a tone of dwDuration ms lasts here (QV_BEEP_SCALE applied): Beep's wait, StartBeep's
// sound.
DWORD ToneLengthMs(DWORD dwDuration);

struct ToneRecord {
    std::int64_t timeMs = 0; // when the tone started
    DWORD frequency = 0;
    DWORD durationMs = 0;
};

// One tones.log line; false for a line that is not a tone record.
bool ParseToneLine(const std::string& line, ToneRecord& tone);

// The tones recorded in the state folder, oldest first; lines that do not parse are skipped.
std::vector<ToneRecord> ReadToneLog();

} // namespace qv
