// Read and write scopes of the registry: they only steer this thread's connection.
#include "platform/Registry.h"
#include "platform/registry/Connection.h"

using qv::reg::Connection;

namespace qv {

// While any scope is open the thread keeps its connection, so the destructor reaches the same one
// as the constructor.
RegistryReadScope::RegistryReadScope() {
    Connection::ForThread().EnterRead();
}

RegistryReadScope::~RegistryReadScope() {
    Connection::ForThread().LeaveRead();
}

RegistryWriteScope::RegistryWriteScope() : m_status(Connection::ForThread().BeginWrite(true)) {}

RegistryWriteScope::~RegistryWriteScope() {
    if (!m_done)
        Connection::ForThread().EndWrite(true, ERROR_CANCELLED);
}

LONG RegistryWriteScope::Commit() {
    if (m_done)
        return m_status;
    m_done = true;
    m_status = Connection::ForThread().EndWrite(true, ERROR_SUCCESS);
    return m_status;
}

std::uint64_t RegistrySnapshotToken() {
    return Connection::ForThread().SnapshotToken();
}

std::string RegistryPath() {
    return Connection::ForThread().Path();
}

LONG CheckRegistryIntegrity(std::string* finding) {
    Connection& conn = Connection::ForThread();
    if (LONG status = conn.Ready(); status != ERROR_SUCCESS)
        return status;
    sqlite3_stmt* raw = nullptr;
    int rc = conn.Database().PrepareOnce("PRAGMA quick_check(1)", &raw);
    std::string result;
    if (rc == SQLITE_OK && (rc = conn.Database().Step(raw)) == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(raw, 0))
            result = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(raw);
    if (rc == SQLITE_ROW && result == "ok")
        return ERROR_SUCCESS;
    *finding = rc == SQLITE_ROW ? result : conn.Database().Message();
    return ERROR_REGISTRY_IO_FAILED;
}

bool RegistryHeld() {
    return Connection::ForThread().Database().Held();
}

} // namespace qv
