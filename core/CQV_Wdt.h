#pragma once
// Turns the watchdog settings into the masks and period the monitor hands to the driver.
// A mask is 1 when the function is masked (off) and 0 when it is enabled.

class CQV_Wdt {
public:
    CQV_Wdt() = default;
    CQV_Wdt(const CQV_Wdt&) {}
    CQV_Wdt& operator=(const CQV_Wdt&) { return *this; }
    virtual ~CQV_Wdt() = default;

    // 1 when watchdog monitoring is on ("WDT" "Flag" is exactly "1").
    int ChkWdt();
    // action 2 = lamp output, 3 = alarm output, 4 = reset on expiry.
    void SetMask(int action, int* mask);
    // The watchdog period in seconds; 5 when the setting is missing or 0.
    void SetCounter(int* seconds);
    void GetMask() {}
    void GetCounter() {}
};
