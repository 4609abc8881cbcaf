/*
 * Splits the time into seconds and nanoseconds, 1500 ms giving 1 s and 500000000 ns; an
 * interrupted nanosleep resumes with the remainder in left.
 */
#include "platform/Sleep.h"

#include <cerrno>
#include <sched.h>
#include <time.h>

void Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == 0) {
        sched_yield();
        return;
    }
    timespec left{static_cast<time_t>(dwMilliseconds / 1000),
                  static_cast<long>(dwMilliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
