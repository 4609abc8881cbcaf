/*
 * Brackets a program's run: start-up stops at the first check that fails, so the later steps are
 * skipped, and shutdown restores signal handling before it releases the mutex.
 */
#include "core/ProgramStart.h"

#include "platform/NamedMutex.h"
#include "platform/Sockets.h"
#include "platform/window/TerminationSignals.h"
#include "settings/CQV_Registry.h"

namespace qv {

StartCheck StartProgram(const char* mutexName, HANDLE* mutex) {
    if (HANDLE running = OpenMutex(MUTEX_ALL_ACCESS, FALSE, mutexName)) {
        (void)running;
        return StartCheck::AlreadyRunning;
    }
    *mutex = CreateMutex(nullptr, FALSE, mutexName);
    // *mutex is already written here, so a caller told SocketsFailed has it too.
    WSADATA wsaData;
    if (WSAStartup(MAKEWORD(1, 1), &wsaData) != 0)
        return StartCheck::SocketsFailed;
    CQV_Registry defaults;
    defaults.CreateDefaultReg();
    return StartCheck::Passed;
}

void EndProgram(HANDLE mutex) {
    window::RestoreTerminationSignals();
    if (mutex)
        ReleaseMutex(mutex);
}

} // namespace qv
