#pragma once
// The state folder shared by all programs of one machine: registry.db, eventlog.db, board.db and
// the lock files of the named mutexes live there.
#include <string>

namespace qv {

// QV_STATE_DIR when set; else /var/lib/qv3820 where writable; else $XDG_STATE_HOME/qv3820
// (~/.local/state/qv3820). The folder is created when missing. Read afresh on every call, so a
// test that changes QV_STATE_DIR gets a fresh folder.
std::string StateDir();

// StateDir() + "/" + name.
std::string StatePath(const std::string& name);

} // namespace qv
