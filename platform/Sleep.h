#pragma once
// Suspends the calling thread.
#include "platform/WinTypes.h"

// Sleeps dwMilliseconds (signals do not cut it short); 0 gives the rest of the time slice away.
void Sleep(DWORD dwMilliseconds);
