/*
 * Picks one of two stored flags by input number and inverts it into a mask.
 */
#include "CQV_Universal.h"

#include "settings/CQV_Registry.h"

void CQV_Universal::SetInMask(int input, int* mask) {
    CQV_Registry reg("INPUT");
    if (input == 1)
        reg.GetRegFlag("INPUT");
    else
        reg.GetRegFlag2("INPUT");
    int flag = 0;
    reg.GetRegBuffChk(&flag);
    *mask = flag == 1 ? 0 : 1;
}
