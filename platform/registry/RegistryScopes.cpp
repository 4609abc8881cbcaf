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

std::string RegistryPath() {
    return Connection::ForThread().Path();
}

bool RegistryHeld() {
    return Connection::ForThread().Database().Held();
}

} // namespace qv
