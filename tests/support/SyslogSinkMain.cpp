// qvtest_syslog_sink SOCKET FILE: the machine's syslog for an end-to-end test. Receives the
// messages sent to the datagram socket SOCKET (point QV_SYSLOG_SOCKET at it) and appends each as a
// line to FILE, until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
extern "C" void Stop(int) {
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvtest_syslog_sink SOCKET FILE\n");
        return 1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path)
        return 1;
    std::strcpy(address.sun_path, argv[1]);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ::unlink(argv[1]);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("qvtest_syslog_sink");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = Stop; // no SA_RESTART: a signal ends the waiting recv
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    char buffer[8192];
    while (!g_stop) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            continue;
        if (FILE* out = std::fopen(argv[2], "a")) {
            std::fprintf(out, "%.*s\n", static_cast<int>(n), buffer);
            std::fclose(out);
        }
    }
    ::unlink(argv[1]);
    return 0;
}
