/*
 * Turns a write kind into its lower-case word; a value outside the enumeration also reads as none.
 */
#include "BoardTypes.h"

namespace qv::sim {

const char* WriteKindName(WriteKind kind) {
    switch (kind) {
    case WriteKind::None:
        return "none";
    case WriteKind::Plain:
        return "plain";
    case WriteKind::Inverted:
        return "inverted";
    case WriteKind::Watchdog:
        return "watchdog";
    }
    return "none";
}

} // namespace qv::sim
