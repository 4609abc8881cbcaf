/*
 * Reads the retry count and wait through one keyless store object, turning a negative wait into 0
 * before the unsigned conversion could make it huge.
 */
#include "settings/DriverCheck.h"

#include "settings/CQV_Registry.h"

namespace qv {

DriverRetry ReadDriverRetry() {
    int nRetry = 2;
    int nWait = 5000;
    CQV_Registry retry;
    retry.GetRegRetryParam("RETRY", 20, &nRetry);
    retry.GetRegRetryParam("RETRY", 21, &nWait);
    return {nRetry, nWait > 0 ? static_cast<unsigned>(nWait) : 0u};
}

bool IsUsableDriverVersion(int major, int minor) {
    return major > 1 || (major == 1 && minor >= 0);
}

} // namespace qv
