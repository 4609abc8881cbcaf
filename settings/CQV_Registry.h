#pragma once
// The settings store object: bound to one key below HKEY_LOCAL_MACHINE "SOFTWARE\QV3820\" when
// constructed; a value of that key is chosen by (key name, access number) through SetRegAccessKey
// (layout in settings/RegistryLayout.cpp); Read copies its text into m_szRegBuff, Write stores the
// buffer. Nothing is cached: callers make a fresh object for every decision, so a change saved by
// the settings program counts at the monitor's next poll. Operations return the registry status
// (0 success, 2 not found ...); the accessors with a key condition return 1 without reading.
#include "platform/CString.h"
#include "platform/Registry.h"

class CQV_Registry {
public:
    // No key: only the receiver of the operations that make their own objects (the defaults walk,
    // GetRegRetryParam, GetRegInvertParam, GetRegHdPowerCfg, GetVcoreALimit, CpuVltCalc...).
    CQV_Registry();
    // Key path "SOFTWARE\QV3820\" + key (which may reach a subkey: "MIRROR\Policies\00"). Opens
    // nothing.
    explicit CQV_Registry(const CString& key);
    virtual ~CQV_Registry();
    CQV_Registry(const CQV_Registry&) = default;
    CQV_Registry& operator=(const CQV_Registry&) = default;

    // Raw access. Open reads below HKEY_LOCAL_MACHINE, Create creates below m_hRootKey.
    int Open();
    int Create();
    // Reads the selected value's text into the buffer; a failed read leaves the buffer as it was.
    // No value selected: 0 without reading (when the key exists). A text of 256 characters or
    // more fails with ERROR_MORE_DATA.
    int Read();
    // Stores the buffer as the selected value (REG_SZ with its zero), creating the key; with no
    // value selected only the key is created.
    int Write();
    void Close();

    // Chooses m_strValueName from the layout: key names compare exactly ("input" reads with the
    // "VOLT" names); an access number the layout does not list selects no value.
    void SetRegAccessKey(const CString& key, int nAccess);
    // *pFlag := 1 when the buffer is exactly "1", else 0.
    void GetRegBuffChk(int* pFlag);
    // *pText := "Disable" when the buffer is exactly "0"; otherwise unchanged.
    void GetRegBuffChk(CString* pText);
    // Buffer := "0" for 0, "1" for anything else.
    void SetRegBuffChk(int nFlag);

    // Value accessors: SetRegAccessKey(key, n) and Read on this object.
    int GetRegFlag(const CString& key);      // 0
    int GetRegEventFlag(const CString& key); // 1
    int GetRegAlarm(const CString& key);     // 2
    int GetRegLed(const CString& key);       // 3
    int GetRegBuzzer(const CString& key);    // 4
    int GetRegMessage(const CString& key);   // 5
    int GetPopEdit(const CString& key);      // 6
    int GetRegShutdown(const CString& key);  // 7; 1 without reading for "MIRROR" and "SMART"
    int GetRegReset(const CString& key);     // 8
    // Second universal input, key "INPUT" only (1 without reading for any other key).
    int GetRegFlag2(const CString& key);       // 9
    int GetRegAlarm2(const CString& key);      // 10
    int GetRegLed2(const CString& key);        // 11
    int GetRegBuzzer2(const CString& key);     // 12
    int GetRegMessage2(const CString& key);    // 13
    int GetPopEdit2(const CString& key);       // 14
    int GetRegShutdown2(const CString& key);   // 15
    int GetRegShutForce(const CString& key);   // "MISC" only, 1
    int GetRegTimeout(const CString& key);     // "WDT" only, 9
    int GetRegTurnoff(const CString& key);     // "MIRROR" only, 7
    int GetRegPollingTime(const CString& key); // "SMART" only, 7
    int GetRegLogFile(const CString& key);     // "SMART" only, 8

    // Self-contained readers: each makes its own object for the key; the receiver may be keyless.
    // *pOn := 1 when the value reads exactly "1", else 0. Returns 1.
    int GetRegInvertParam(const CString& key, int nAccess, int* pOn);
    // *pValue := the text as a signed decimal number. Unreadable: access number 20 gives 2, 21
    // gives 5000, any other leaves *pValue. Returns 1.
    int GetRegRetryParam(const CString& key, int nAccess, int* pValue);
    // On this object's key (one numbered subkey of "MIRROR\Policies"): "Item" into pItem, cut to
    // nItemSize - 1 characters and a zero, then "Time" as a decimal number into *pTime. A failed
    // "Item" read writes nothing and returns its status; else the status of the "Time" read.
    int GetRegTurnoffEntry(char* pItem, unsigned long* pTime, int nItemSize = 20);

    // Defaults: every value of the key that cannot be read gets its default; existing values are
    // left alone whatever their text. Each returns the status of the read of the key's last walked
    // access number; CreateDefaultReg walks every key and returns 0.
    int CreateDefaultReg();
    int CreateDefaultRegWdt();
    int CreateDefaultRegInput();
    int CreateDefaultRegVolt();
    int CreateDefaultRegTemp();
    int CreateDefaultRegMisc();
    int CreateDefaultRegLight();
    int CreateDefaultRegMirror();
    int CreateDefaultRegNetRas();
    int CreateDefaultRegInvert();
    int CreateDefaultRegRetry();
    int CreateDefaultRegLimit();
    int CreateDefaultRegSmart();
    // The "WDT" walk with "Flag" := "1" when nEnable is 1 (else "0") and "Timeout" := pTimeout
    // (the usual default when null).
    int CreateDefaultRegWdt2(int nEnable, const char* pTimeout);

    // "VcoreALimit" of "LIMIT" as an unsigned decimal number; 0 when unreadable.
    unsigned int GetVcoreALimit();
    // Core-voltage window of a VID code in hardware-monitor counts (16 mV each), with the
    // tolerance GetVcoreALimit read anew: (1750 - 50 * vid) * (100 +/- p) / 100 / 16.
    void CpuVltCalcUpper(int nVid, int* pLimit);
    void CpuVltCalcLower(int nVid, int* pLimit);
    // Hard-disk turn-off time on mains power of the active power scheme (HKEY_CURRENT_USER
    // "Control Panel\PowerCfg"); any failure leaves *pSeconds as the caller preset it.
    void GetRegHdPowerCfg(unsigned long* pSeconds);

    CString m_strValueName; // selected value; empty: none
    CString m_strSubKey;    // "SOFTWARE\QV3820\" + key
    char m_szRegBuff[256];  // text last read or to be written, zero-terminated
    HKEY m_hRootKey;        // HKEY_LOCAL_MACHINE
    HKEY m_hKey;            // open between Open/Create and Close

private:
    int ReadAccess(const CString& key, int nAccess);
    int ReadAccessIf(const CString& key, const char* required, int nAccess);
};
