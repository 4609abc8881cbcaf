/*
 * Cuts a disk's model text into a zero-filled buffer, then trims it from the end.
 */
#include "monitor/SmartDiskModel.h"

#include <cstring>

namespace qv::monitor {

void TakeModel(const QV_IDENTIFY_DEVICE& identify, char (&model)[kModelBuffer]) {
    std::memset(model, 0, sizeof model);
    for (int i = 0; i < QV_MODEL_LENGTH && identify.sModelNumber[i] != '\0'; ++i)
        model[i] = identify.sModelNumber[i];
    // Starts at index 40 and stops before index 0.
    for (int i = QV_MODEL_LENGTH; i >= 1 && (model[i] == ' ' || model[i] == '\0'); --i)
        model[i] = '\0';
}

} // namespace qv::monitor
