#pragma once
// The device-memory library: 256 words of 16 bits ("QV" device memory). Both calls return 0 on
// success and 1 on failure (word number outside 0..255, device not reachable).
#include "platform/WinTypes.h"

// Stores word nWord zero-extended into *pdwValue.
int QVDevWordRead(int nWord, DWORD* pdwValue);
// Writes the low 16 bits of dwValue to word nWord.
int QVDevWordWrite(int nWord, DWORD dwValue);
