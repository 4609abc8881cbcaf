#include "DeviceLine.h"

#include "BoardBackend.h"

namespace qv::dev {

BoardInterface* DeviceLine::Attach() {
    m_open = false;
    BoardBackend& backend = ProcessBackend();
    m_where = backend.Locate();
    return backend.ForThread(m_where);
}

BoardInterface* DeviceLine::Board() const {
    return m_open ? ProcessBackend().ForThread(m_where) : nullptr;
}

} // namespace qv::dev
