#pragma once
// One channel's item settings as the engine reads them: one store object for the channel's key,
// and for each item value its plain accessor and the one the second universal input uses instead
// (the channel table's secondValues).
#include "settings/CQV_Registry.h"

namespace qv {

struct ItemValue {
    int (CQV_Registry::*plain)(const CString&);
    int (CQV_Registry::*second)(const CString&); // the second universal input
};

extern const ItemValue kReadEnabled;  // "Flag" / "Flag2"
extern const ItemValue kReadEvent;    // "Event", shared by both inputs
extern const ItemValue kReadAlarm;    // "Alarm" / "Alarm2"
extern const ItemValue kReadLed;      // "LED" / "LED2"
extern const ItemValue kReadBuzzer;   // "Buzzer" / "Buzzer2"
extern const ItemValue kReadMessage;  // "Message" / "Message2"
extern const ItemValue kReadShutdown; // "Shutdown" / "Shutdown2"

// The keys whose items may shut the computer down: all but "LIGHT", "MIRROR" and "SMART".
bool KeyHasShutdown(const CString& key);

class EventSettings {
public:
    EventSettings(const CString& key, int channel);

    // Reads the value into the one buffer; the store's status (a failed read keeps the buffer).
    int Read(const ItemValue& value);
    // The flag check of the buffer: 1 when it holds exactly "1".
    int Flag();
    // Read, then the flag check of the buffer whatever the read's status.
    int ReadFlag(const ItemValue& value);
    // 1 only when the read succeeded and the value is exactly "1".
    int ReadOn(const ItemValue& value);

private:
    CString m_key;
    int m_nChannel;
    CQV_Registry m_reg;
};

} // namespace qv
