#pragma once
// Turns the remote-reset setting ("MISC" "Flag") into the driver's reset mask.

class CQV_Reset {
public:
    CQV_Reset() = default;
    CQV_Reset(const CQV_Reset&) {}
    CQV_Reset& operator=(const CQV_Reset&) { return *this; }
    virtual ~CQV_Reset() = default;

    // 0 when remote reset is enabled, 1 (masked) otherwise.
    void SetMask(int* mask);
};
