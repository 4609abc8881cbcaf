#pragma once
// Toggles the int that mirrors a check box on the settings pages.
class CQV_CheckBtn {
public:
    virtual ~CQV_CheckBtn() = default;

    // 0 becomes 1, anything else 0. A null pointer is left alone.
    void ChgParam(int* pValue);
};
