#pragma once
// The model name of a disk as the monitor keeps it, taken from the disk's identification.
#include "devices/common/SmartRecords.h"

namespace qv::monitor {

inline constexpr int kModelBuffer = QV_MODEL_LENGTH + 1; // 40 characters and the terminating zero

// At most 40 characters of the identification's model text, ended at a zero; then trailing blanks
// and zeros removed, but the first character always stays (a model of blanks keeps one).
void TakeModel(const QV_IDENTIFY_DEVICE& identify, char (&model)[kModelBuffer]);

} // namespace qv::monitor
