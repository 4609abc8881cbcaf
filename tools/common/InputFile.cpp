/*
 * Reads a whole file or standard input into memory in chunks, up to a limit of bytes. A failed
 * open returns at once; later failures clear ok and meet at the end, where the descriptor is
 * closed and partial text is dropped.
 */
#include "tools/common/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::tools {

bool ReadInputFile(const std::string& path, std::size_t limit, std::string* text, std::string* error) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot read " + name + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        *error = "cannot read " + name + ": " + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        *error = name + " is a folder, not a file";
        ok = false;
    }
    text->clear();
    char chunk[65536];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = "cannot read " + name + ": " + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text->size() + static_cast<std::size_t>(n) > limit) {
            *error = name + " is larger than " + std::to_string(limit) + " bytes";
            ok = false;
        } else {
            // Exactly limit bytes are accepted: with a limit of 10, holding 8 and reading 3 more
            // fails before anything is appended.
            text->append(chunk, static_cast<std::size_t>(n));
        }
    }
    if (!standardInput)
        ::close(fd);
    if (!ok)
        text->clear();
    return ok;
}

} // namespace qv::tools
