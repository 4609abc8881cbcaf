#pragma once
// Whether the settings store can be read at all. A missing value counts as off, as the settings
// layout says; a store that cannot be opened or read is a different thing, and the monitor must
// tell the operator rather than monitor nothing. Every read through CQV_Registry notes here the
// failures that are not an answer about one value ("not found", "too long").
#include "platform/WinTypes.h"

#include <string>

namespace qv {

// What is wrong with the store, for the operator: a short line that fits a message box and a
// full one (the file, the cause) for standard error and syslog.
struct StoreProblem {
    std::string brief;
    std::string detail;
};

// Notes a status of a read; failures of the store itself are kept until TakeStoreFailure.
void NoteStoreStatus(LONG status);

// How many failures of the store were noted since the start: what was worked out from reads
// during which it changed may rest on a failure.
unsigned long StoreFailuresNoted();

// The first failure of the store noted since the last call (ERROR_SUCCESS when none), and its
// problem when problem is not null.
LONG TakeStoreFailure(StoreProblem* problem = nullptr);

// The problem a failure status of the store stands for.
StoreProblem ProblemOf(LONG status);

// Whether the monitor's settings are there: ERROR_SUCCESS when the key SOFTWARE\QV3820 holds its
// keys, ERROR_FILE_NOT_FOUND when it is gone or empty (deleted whole, an import that removed it),
// else the store's failure.
LONG SettingsPresence();

// True when the store can be used; otherwise false with the problem: the state folder cannot be
// used, the store cannot be opened or read, or it holds no settings and cannot be given any.
// Run once the defaults were written.
bool CheckSettingsStore(StoreProblem* problem);

} // namespace qv
