#pragma once
// Turns the universal-input settings into the driver's input masks.

class CQV_Universal {
public:
    CQV_Universal() = default;
    CQV_Universal(const CQV_Universal&) {}
    CQV_Universal& operator=(const CQV_Universal&) { return *this; }
    virtual ~CQV_Universal() = default;

    // input 1 reads "INPUT" "Flag" (universal input 0), any other input "Flag2" (input 1).
    // Writes 0 when the input is monitored, 1 (masked) otherwise.
    void SetInMask(int input, int* mask);
    void GetIn() {}
    void ClearIn() {}
    void GetInMask() {}
};
