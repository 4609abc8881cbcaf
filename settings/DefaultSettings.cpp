// The defaults walk: every setting of the layout that cannot be read is written with its default.
#include "settings/CQV_Registry.h"
#include "settings/RegistryLayout.h"

#include <cstring>
#include <functional>

namespace {

// Default text for one access number of a walk; null: nothing to put into the buffer.
using DefaultText = std::function<const char*(const qv::RegistryValueEntry* value)>;

const char* TableDefault(const qv::RegistryValueEntry* value) {
    return value ? value->defaultText : nullptr;
}

void PutText(char (&buffer)[256], const char* text) {
    std::strncpy(buffer, text, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
}

// Reads each walked value of the key; one that cannot be read (missing key, missing value, a text
// too long for the buffer) gets its default. An existing value is never examined or replaced. The
// first failing read of a missing key creates the key, so the rest of the walk fills it too.
int WalkDefaults(const char* keyName, const DefaultText& defaultFor) {
    const qv::RegistryKeyEntry& keyLayout = *qv::FindRegistryKey(keyName);
    CQV_Registry reg(keyName);
    int status = ERROR_SUCCESS;
    for (int access = keyLayout.firstWalked; access <= keyLayout.lastWalked; ++access) {
        reg.SetRegAccessKey(keyName, access);
        status = reg.Read();
        if (status == ERROR_SUCCESS)
            continue;
        if (const char* text = defaultFor(qv::FindRegistryValue(keyLayout, access)))
            PutText(reg.m_szRegBuff, text);
        reg.Write(); // a store that cannot be written is not reported; readers fall back
    }
    return status;
}

} // namespace

int CQV_Registry::CreateDefaultReg() {
    CreateDefaultRegWdt();
    CreateDefaultRegInput();
    CreateDefaultRegVolt();
    CreateDefaultRegTemp();
    CreateDefaultRegMisc();
    CreateDefaultRegLight();
    CreateDefaultRegMirror();
    CreateDefaultRegNetRas();
    CreateDefaultRegInvert();
    CreateDefaultRegRetry();
    CreateDefaultRegLimit();
    CreateDefaultRegSmart();
    return 0;
}

int CQV_Registry::CreateDefaultRegWdt() {
    return WalkDefaults("WDT", TableDefault);
}
int CQV_Registry::CreateDefaultRegInput() {
    return WalkDefaults("INPUT", TableDefault);
}
int CQV_Registry::CreateDefaultRegVolt() {
    return WalkDefaults("VOLT", TableDefault);
}
int CQV_Registry::CreateDefaultRegTemp() {
    return WalkDefaults("TEMP", TableDefault);
}
int CQV_Registry::CreateDefaultRegMisc() {
    return WalkDefaults("MISC", TableDefault);
}
int CQV_Registry::CreateDefaultRegLight() {
    return WalkDefaults("LIGHT", TableDefault);
}
int CQV_Registry::CreateDefaultRegMirror() {
    return WalkDefaults("MIRROR", TableDefault);
}
int CQV_Registry::CreateDefaultRegNetRas() {
    return WalkDefaults("NETRAS", TableDefault);
}
int CQV_Registry::CreateDefaultRegInvert() {
    return WalkDefaults("INVERT", TableDefault);
}
int CQV_Registry::CreateDefaultRegRetry() {
    return WalkDefaults("RETRY", TableDefault);
}
int CQV_Registry::CreateDefaultRegLimit() {
    return WalkDefaults("LIMIT", TableDefault);
}
int CQV_Registry::CreateDefaultRegSmart() {
    return WalkDefaults("SMART", TableDefault);
}

int CQV_Registry::CreateDefaultRegWdt2(int nEnable, const char* pTimeout) {
    return WalkDefaults("WDT", [&](const qv::RegistryValueEntry* value) -> const char* {
        if (value && value->access == 0)
            return nEnable == 1 ? "1" : "0";
        if (value && value->access == 9 && pTimeout)
            return pTimeout;
        return TableDefault(value);
    });
}
