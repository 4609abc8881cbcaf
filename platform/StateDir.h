#pragma once
// The state folder shared by all programs of one machine: registry.db, eventlog.db, board.db, the
// tone and power logs and the lock files of the named mutexes live there.
//
// QV_STATE_DIR names it; otherwise /var/lib/qv3820 where it can be written, else
// $XDG_STATE_HOME/qv3820 (~/.local/state/qv3820). The folder is created when missing and read
// afresh on every call, so a test that changes QV_STATE_DIR gets a fresh folder.
//
// A folder is used only when it is safe: a folder (not a file, not a loop of links), owned by this
// user or by root, and writable by nobody but its owner, except the package's folder: owned by
// root, group-writable and set-group-id, for the group of the package. There is never a fallback
// to a predictable folder in a world-writable place.
#include <string>

namespace qv {

// The folder; when there is none that may be used (StateDirProblem() says why), a path below
// /proc/self, where nothing can be created, so that any file opened in it fails instead of
// landing somewhere else.
std::string StateDir();

// StateDir() + "/" + name.
std::string StatePath(const std::string& name);

// The same for a caller on a hot path (a record of the event log): the folder is chosen again
// (created, checked) at most once a second while QV_STATE_DIR stays the same.
std::string RecentStatePath(const std::string& name);

// Opens the file name of the state folder with the open(2) flags, never following a symbolic link
// at its name and never waiting on a named pipe; new files get NewFileMode. The descriptor, or -1
// with errno set.
int OpenStateFile(const std::string& name, int flags);

// The mode of a new file in folder: 0664 in a folder shared by a group (set-group-id and
// group-writable, as the package's state folder), so that what one operator's program creates
// the others can write too; 0644 elsewhere.
unsigned NewFileMode(const std::string& folder);

// Gives a file this process owns in a shared folder the group's write right, whatever the umask
// left of it when it was created.
void ShareWithGroup(int fd, const std::string& folder);

// Empty when the state folder can be used; otherwise why not, as one line for the operator
// ("the state folder /srv/qv (QV_STATE_DIR) is a file, not a folder").
std::string StateDirProblem();

} // namespace qv
