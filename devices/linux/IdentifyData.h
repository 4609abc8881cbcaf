#pragma once
// What the backend reads from a drive's IDENTIFY DEVICE sector (ATA: 256 little-endian words; the
// model text is words 27 to 46, two characters a word, the first in the high byte).
#include "devices/common/DiskSector.h"

namespace qv::hw {

// The identification as the libraries take it today: the model text, in reading order, at the
// record's offset; every other byte 0.
dev::Sector LibraryIdentifySector(const dev::Sector& drive);

// SMART version of the drive: both 0 when it has no SMART feature set (word 82 bit 0, valid when
// word 83 reads 01b in bits 15..14); else the highest ATA major version it claims (word 80), at
// least 1, and the minor version's low byte (word 81).
void SmartVersionOf(const dev::Sector& drive, int& version, int& revision);

} // namespace qv::hw
