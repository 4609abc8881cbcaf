/*
 * Turns a key name and an access number into a value name, then moves that value's text between
 * the store and one 256-byte buffer. An accessor selects the name through SetRegAccessKey and
 * calls Read; the caller then interprets the buffer, through GetRegBuffChk or directly. Selection
 * and buffer belong to the object, so a successful read replaces the text of the one before, and a
 * result has to be taken before the next accessor runs. The invert and retry readers work on a
 * local object and leave the receiver's state alone.
 */
#include "settings/CQV_Registry.h"

#include "settings/RegistryLayout.h"
#include "settings/StoreHealth.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kSettingsRoot = "SOFTWARE\\QV3820\\";

// Compares through the terminating zero, so "10" does not count as "1". The array reference keeps
// sizeof at 256; a plain pointer would shrink the bound to the pointer's size.
bool BufferIs(const char (&buffer)[256], const char* text) {
    return std::strncmp(buffer, text, sizeof buffer) == 0;
}

} // namespace

CQV_Registry::CQV_Registry() : m_szRegBuff{}, m_hRootKey(HKEY_LOCAL_MACHINE), m_hKey(0) {}

CQV_Registry::CQV_Registry(const CString& key)
    : m_strSubKey(kSettingsRoot + key), m_szRegBuff{}, m_hRootKey(HKEY_LOCAL_MACHINE), m_hKey(0) {}

// A handle left open by a caller that skipped Close is not leaked. Copies may hold the same
// number; closing it twice is harmless, as numbers are not reused.
CQV_Registry::~CQV_Registry() {
    Close();
}

int CQV_Registry::Open() {
    return RegOpenKeyEx(HKEY_LOCAL_MACHINE, m_strSubKey, 0, KEY_READ, &m_hKey);
}

int CQV_Registry::Create() {
    DWORD disposition = 0;
    return RegCreateKeyEx(m_hRootKey, m_strSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                          &m_hKey, &disposition);
}

void CQV_Registry::Close() {
    // Zeroing the handle makes a second call do nothing, as when the destructor runs after Read
    // has already closed.
    if (m_hKey) {
        RegCloseKey(m_hKey);
        m_hKey = 0;
    }
}

int CQV_Registry::Read() {
    // Open and query share one snapshot: one read transaction instead of two, and no value can
    // vanish between the two steps.
    qv::RegistryReadScope snapshot;
    int status = Open();
    // A missing key is returned to the caller but not counted as a store failure, because
    // NoteStoreStatus ignores not-found statuses.
    if (status != ERROR_SUCCESS) {
        qv::NoteStoreStatus(status);
        return status;
    }
    if (!m_strValueName.IsEmpty()) {
        // The query fills a local array, so a failed or oversized result cannot disturb the text
        // already in m_szRegBuff.
        char text[sizeof m_szRegBuff];
        DWORD size = sizeof text;
        DWORD type = 0;
        status =
            RegQueryValueEx(m_hKey, m_strValueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
        if (status == ERROR_SUCCESS) {
            // With or without its terminating zero the text reads the same; 256 characters do not
            // fit a buffer that must end in a zero.
            if (size > 0 && text[size - 1] == '\0')
                --size;
            // "60" stored with its zero arrives as size 3, is cut to 2 and gets a new zero at
            // index 2. The longest text that fits has 255 characters.
            if (size < sizeof text) {
                std::memcpy(m_szRegBuff, text, size);
                m_szRegBuff[size] = '\0';
            } else {
                status = ERROR_MORE_DATA;
            }
        }
        qv::NoteStoreStatus(status);
    }
    Close();
    return status;
}

int CQV_Registry::Write() {
    int status = Create();
    if (status != ERROR_SUCCESS)
        return status;
    if (!m_strValueName.IsEmpty()) {
        // Bounded: a caller that filled all 256 bytes gets them stored, never a read past the buffer.
        char text[sizeof m_szRegBuff + 1];
        // The spare byte in text leaves room for the zero even at length 256. The stored size
        // includes that zero, so "5" is written as two bytes.
        const size_t length = strnlen(m_szRegBuff, sizeof m_szRegBuff);
        std::memcpy(text, m_szRegBuff, length);
        text[length] = '\0';
        status = RegSetValueEx(m_hKey, m_strValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                               static_cast<DWORD>(length + 1));
    }
    Close();
    return status;
}

void CQV_Registry::SetRegAccessKey(const CString& key, int nAccess) {
    // An unlisted number, such as 8 for "INPUT", gives an empty name; Read then succeeds on an
    // existing key while the buffer still holds its earlier text.
    m_strValueName = qv::RegistryValueName(key.str(), nAccess);
}

void CQV_Registry::GetRegBuffChk(int* pFlag) {
    *pFlag = BufferIs(m_szRegBuff, "1") ? 1 : 0;
}

void CQV_Registry::GetRegBuffChk(CString* pText) {
    if (BufferIs(m_szRegBuff, "0"))
        *pText = "Disable";
}

void CQV_Registry::SetRegBuffChk(int nFlag) {
    std::strcpy(m_szRegBuff, nFlag == 0 ? "0" : "1");
}

int CQV_Registry::ReadAccess(const CString& key, int nAccess) {
    SetRegAccessKey(key, nAccess);
    return Read();
}

int CQV_Registry::ReadAccessIf(const CString& key, const char* required, int nAccess) {
    // The 1 differs from ERROR_SUCCESS, so a caller testing for success sees a failed read.
    // Selection and buffer keep their earlier contents.
    if (key != required)
        return 1;
    return ReadAccess(key, nAccess);
}

int CQV_Registry::GetRegFlag(const CString& key) {
    return ReadAccess(key, 0);
}
int CQV_Registry::GetRegEventFlag(const CString& key) {
    return ReadAccess(key, 1);
}
int CQV_Registry::GetRegAlarm(const CString& key) {
    return ReadAccess(key, 2);
}
int CQV_Registry::GetRegLed(const CString& key) {
    return ReadAccess(key, 3);
}
int CQV_Registry::GetRegBuzzer(const CString& key) {
    return ReadAccess(key, 4);
}
int CQV_Registry::GetRegMessage(const CString& key) {
    return ReadAccess(key, 5);
}
int CQV_Registry::GetPopEdit(const CString& key) {
    return ReadAccess(key, 6);
}
int CQV_Registry::GetRegReset(const CString& key) {
    return ReadAccess(key, 8);
}

int CQV_Registry::GetRegShutdown(const CString& key) {
    // For these two keys number 7 selects "Turnoff" and "Polling", which are times; reading them
    // here would pass a time off as a shutdown flag.
    if (key == "MIRROR" || key == "SMART")
        return 1;
    return ReadAccess(key, 7);
}

// The key condition matters because numbers are reused: 9 is "Flag2" under "INPUT" but "Timeout"
// under "WDT".
int CQV_Registry::GetRegFlag2(const CString& key) {
    return ReadAccessIf(key, "INPUT", 9);
}
int CQV_Registry::GetRegAlarm2(const CString& key) {
    return ReadAccessIf(key, "INPUT", 10);
}
int CQV_Registry::GetRegLed2(const CString& key) {
    return ReadAccessIf(key, "INPUT", 11);
}
int CQV_Registry::GetRegBuzzer2(const CString& key) {
    return ReadAccessIf(key, "INPUT", 12);
}
int CQV_Registry::GetRegMessage2(const CString& key) {
    return ReadAccessIf(key, "INPUT", 13);
}
int CQV_Registry::GetPopEdit2(const CString& key) {
    return ReadAccessIf(key, "INPUT", 14);
}
int CQV_Registry::GetRegShutdown2(const CString& key) {
    return ReadAccessIf(key, "INPUT", 15);
}
int CQV_Registry::GetRegShutForce(const CString& key) {
    return ReadAccessIf(key, "MISC", 1);
}
int CQV_Registry::GetRegTimeout(const CString& key) {
    return ReadAccessIf(key, "WDT", 9);
}
int CQV_Registry::GetRegTurnoff(const CString& key) {
    return ReadAccessIf(key, "MIRROR", 7);
}
int CQV_Registry::GetRegPollingTime(const CString& key) {
    return ReadAccessIf(key, "SMART", 7);
}
int CQV_Registry::GetRegLogFile(const CString& key) {
    return ReadAccessIf(key, "SMART", 8);
}

int CQV_Registry::GetRegInvertParam(const CString& key, int nAccess, int* pOn) {
    CQV_Registry reg(key);
    reg.SetRegAccessKey(key, nAccess);
    *pOn = reg.Read() == ERROR_SUCCESS && BufferIs(reg.m_szRegBuff, "1") ? 1 : 0;
    return 1;
}

int CQV_Registry::GetRegRetryParam(const CString& key, int nAccess, int* pValue) {
    CQV_Registry reg(key);
    reg.SetRegAccessKey(key, nAccess);
    // The fallbacks apply only to a failed read. Readable text is always converted: "12x" gives
    // 12, and text without leading digits gives 0.
    if (reg.Read() == ERROR_SUCCESS) {
        // Signed decimal, stopping at the first other character; clamped instead of overflowing.
        const long value = std::strtol(reg.m_szRegBuff, nullptr, 10);
        *pValue = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    } else if (nAccess == 20) {
        *pValue = 2;
    } else if (nAccess == 21) {
        *pValue = 5000;
    }
    return 1;
}

int CQV_Registry::GetRegTurnoffEntry(char* pItem, unsigned long* pTime, int nItemSize) {
    // The names are set directly because the layout table lists neither "Item" nor "Time".
    m_strValueName = "Item";
    int status = Read();
    if (status != ERROR_SUCCESS)
        return status;
    if (pItem && nItemSize > 0) {
        const size_t room = static_cast<size_t>(nItemSize) - 1;
        const size_t length = std::min(strnlen(m_szRegBuff, sizeof m_szRegBuff), room);
        std::memcpy(pItem, m_szRegBuff, length);
        pItem[length] = '\0';
    }
    // The item has to be copied out before this point, since the second Read reuses the same
    // buffer.
    m_strValueName = "Time";
    status = Read();
    // If this read fails, *pTime keeps the caller's value although pItem has already been filled.
    if (status == ERROR_SUCCESS && pTime)
        *pTime = std::strtoul(m_szRegBuff, nullptr, 10);
    return status;
}
