// The engine's event-log writers. Registering the source with its message file belongs to the
// installation; a failed registration or report is silent.
#include "core/CQV_Event.h"
#include "core/EventCodes.h"
#include "core/EventJournalFields.h"
#include "platform/EventLog.h"

namespace {

void Report(int code, const char* text, DWORD dataSize, const void* data) {
    static const bool fieldsNamed = (qv::SetEventJournalFields(&qv::EventJournalFieldsOf), true);
    (void)fieldsNamed;
    const HANDLE source = RegisterEventSource(nullptr, qv::kEventSource);
    if (!source)
        return;
    const LPCSTR strings[1] = {text};
    ReportEvent(source, EVENTLOG_ERROR_TYPE, 0, qv::EventIdentifier(code), nullptr, 1, dataSize, strings,
                data);
    DeregisterEventSource(source);
}

} // namespace

void CQV_Event::RecordEventViewer(int nCode) {
    Report(nCode, qv::kEventText, 0, nullptr);
}

// A negative size or missing data writes the record without data rather than reading past it.
void CQV_Event::RecordEventViewerSmart(int nCode, int nDataSize, char* pData, CString text) {
    const DWORD size = nDataSize > 0 && pData ? static_cast<DWORD>(nDataSize) : 0;
    Report(nCode, text.c_str(), size, size ? pData : nullptr);
}
