#pragma once
// The remote service's socket: a blocking datagram socket whose blocked receive ends (WSAEINTR)
// as soon as a quit message waits in the service thread's queue.
#include "platform/CSocket.h"

class CEcomSocket : public CSocket {
protected:
    BOOL OnMessagePending() override;
};
