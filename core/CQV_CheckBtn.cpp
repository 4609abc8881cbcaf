/*
 * Flips a caller's int in place and keeps no state.
 */
#include "core/CQV_CheckBtn.h"

void CQV_CheckBtn::ChgParam(int* pValue) {
    if (pValue)
        *pValue = *pValue == 0 ? 1 : 0;
}
