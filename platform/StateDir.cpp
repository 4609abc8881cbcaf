/*
 * Chooses the folder for the programs' shared state, creates it when missing, and opens files in
 * it. Choose tries the candidates in order and yields either a usable path or the reason there is
 * none; StateDir and StateDirProblem each return one half of that answer. Nothing is remembered
 * between calls except in RecentStatePath. NewFileMode and ShareWithGroup together keep new files
 * writable for the group in a shared folder.
 */
#include "StateDir.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

constexpr const char* kSystemFolder = "/var/lib/qv3820";
constexpr const char* kNowhere = "/proc/self/qv3820-no-usable-state-folder";

struct Choice {
    std::string path;    // empty when there is none
    std::string problem; // empty when path may be used
};

// mkdir -p without following a loop for ever; errno of the first step that failed.
int MakeFolders(const std::string& path) {
    // Starts at 1 to skip the leading slash, and treats the end of the path as a last separator:
    // "/a/b" makes "/a", then "/a/b".
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            const std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return errno;
        }
    }
    return 0;
}

// Why the folder at path, named by origin in messages, may not be used; empty when it may.
std::string Unsafe(const std::string& path, const std::string& origin) {
    const std::string name = "the state folder " + path + " (" + origin + ")";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOTDIR)
            return name + " lies below a file";
        if (errno == ELOOP)
            return name + " is a loop of symbolic links";
        return name + " cannot be used: " + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode))
        return name + " is a file, not a folder";
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return name + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    // Root's folder with mode 02775 passes as the package's; 0775 is refused for lacking
    // set-group-id, and 02777 because anyone may write there.
    const bool packageFolder = st.st_uid == 0 && (st.st_mode & S_ISGID) && !(st.st_mode & S_IWOTH);
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !packageFolder))
        return name + " can be written by other users; allow writing to its owner only (chmod go-w)";
    return {};
}

Choice At(const std::string& path, const std::string& origin) {
    if (path.empty() || path[0] != '/')
        return {"", "the state folder \"" + path + "\" (" + origin + ") is not an absolute path"};
    // The result can be ignored because Unsafe looks at the path next and words whatever is wrong
    // with it.
    MakeFolders(path);
    std::string problem = Unsafe(path, origin);
    return {problem.empty() ? path : "", problem};
}

Choice Choose() {
    // Once set, the variable decides alone: a folder that fails the checks is reported, and no
    // other candidate is tried.
    if (const char* dir = std::getenv("QV_STATE_DIR"); dir && *dir)
        return At(dir, "QV_STATE_DIR");
    // The machine's folder when this user may write there. One that exists but is not safe is
    // reported rather than passed over, so that not half the programs go elsewhere.
    MakeFolders(kSystemFolder);
    if (struct stat st{}; ::stat(kSystemFolder, &st) == 0) {
        if (std::string problem = Unsafe(kSystemFolder, "the machine's state folder"); !problem.empty())
            return {"", problem};
        // A sound folder that this user cannot write, such as root's with mode 0755, is no problem
        // to report; the search goes on to the user's own folder.
        if (::access(kSystemFolder, W_OK) == 0)
            return {kSystemFolder, ""};
    }
    // The user's own folder; relative base folders count as unset, as the XDG rules say.
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/')
        return At(std::string(xdg) + "/qv3820", "XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return At(std::string(home) + "/.local/state/qv3820", "HOME");
    return {"", "there is no state folder: " + std::string(kSystemFolder) +
                    " cannot be written and neither XDG_STATE_HOME nor HOME is set; set QV_STATE_DIR"};
}

} // namespace

std::string StateDir() {
    Choice choice = Choose();
    return choice.problem.empty() ? choice.path : kNowhere;
}

std::string StatePath(const std::string& name) {
    return StateDir() + "/" + name;
}

std::string RecentStatePath(const std::string& name) {
    static std::mutex mutex;
    static std::string variable, folder;
    static std::chrono::steady_clock::time_point chosenAt;
    const char* dir = std::getenv("QV_STATE_DIR");
    const std::string now = dir ? dir : "";
    const auto time = std::chrono::steady_clock::now();
    const std::lock_guard lock(mutex);
    // The folder is empty only before the first call, since StateDir returns a path even on
    // failure. That failure path is kept for a second too, so a repaired folder is picked up soon
    // after.
    if (folder.empty() || now != variable || time - chosenAt >= std::chrono::seconds(1)) {
        variable = now;
        folder = StateDir();
        chosenAt = time;
    }
    return folder + "/" + name;
}

int OpenStateFile(const std::string& name, int flags) {
    // Chosen once, so that the open, the file mode and the group step all refer to the same
    // folder.
    const std::string folder = StateDir();
    const int fd = ::open((folder + "/" + name).c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          NewFileMode(folder));
    // The umask may have cut the mode asked for, 022 turning 0664 into 0644, so the group's right
    // is added again on the open descriptor.
    if (fd >= 0 && (flags & O_CREAT))
        ShareWithGroup(fd, folder);
    return fd;
}

unsigned NewFileMode(const std::string& folder) {
    struct stat st {};
    const bool shared = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) &&
                        (st.st_mode & S_IWGRP);
    return shared ? 0664 : 0644;
}

void ShareWithGroup(int fd, const std::string& folder) {
    if (NewFileMode(folder) != 0664)
        return;
    struct stat st {};
    // Only the owner may change a mode, so another operator's file is left alone. Bits are added
    // and none removed: 0600 becomes 0660.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && !(st.st_mode & S_IWGRP))
        ::fchmod(fd, (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

// Runs the whole choice again, so asking for the problem may also create the folder.
std::string StateDirProblem() {
    return Choose().problem;
}

} // namespace qv
