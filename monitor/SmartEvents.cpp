/*
 * Builds the event texts and keeps a list of attribute ids already noted, filled from the front,
 * so the first zero id ends the search.
 */
#include "monitor/SmartEvents.h"

namespace qv::monitor {

CString NotSupportText(int disk, const char* model) {
    CString text;
    text.Format("\nDevice (%d) %s\nSMART Status Changed to Not Support.", disk, model ? model : "");
    return text;
}

CString AttributeFailedText(int id, const char* ruleName, int disk, const char* model) {
    CString text;
    text.Format("\nAttribute (%d) %s\nDevice (%d) %s", id, ruleName ? ruleName : "", disk,
                model ? model : "");
    return text;
}

bool NoteLoggedOnce(QV_SMART_LOGGED (&slots)[QV_SMART_ENTRIES], BYTE id) {
    for (QV_SMART_LOGGED& slot : slots) {
        // Tested before the free-slot check, so id 0 matches a free slot and is reported as noted.
        if (slot.bId == id)
            return false;
        if (slot.bId == 0) {
            slot.bId = id;
            slot.nFlag = 1;
            return true;
        }
    }
    return true;
}

} // namespace qv::monitor
