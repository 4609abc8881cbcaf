/*
 * Reads the setting afresh and inverts it: flag 1 gives mask 0.
 */
#include "CQV_Reset.h"

#include "settings/CQV_Registry.h"

void CQV_Reset::SetMask(int* mask) {
    CQV_Registry reg("MISC");
    reg.GetRegFlag("MISC");
    int flag = 0;
    reg.GetRegBuffChk(&flag);
    *mask = flag == 1 ? 0 : 1;
}
