#pragma once
// The SMART findings the monitor writes to the event log (code 14): the texts, the attribute's
// data, and the once-per-run note of every attribute of a disk already written.
#include "devices/common/AtaSmart.h"
#include "platform/CString.h"

struct QV_SMART_LOGGED {
    BYTE bId; // 0 = free slot
    int nFlag;
};

namespace qv::monitor {

// Text 1: a disk whose SMART data could not be read.
CString NotSupportText(int disk, const char* model);
// Text 2: a failed attribute, with the rule's name ("" when the model has no rule for it).
CString AttributeFailedText(int id, const char* ruleName, int disk, const char* model);

// True when the record of attribute id is to be written: not yet noted for the disk. The id is
// noted in the first free slot; when all 30 are taken by other ids it is written every time.
bool NoteLoggedOnce(QV_SMART_LOGGED (&slots)[QV_SMART_ENTRIES], BYTE id);

} // namespace qv::monitor
