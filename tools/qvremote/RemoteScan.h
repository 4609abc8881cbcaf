#pragma once
// `qvremote scan`: the three reads of ScanTable.h sent to every station at once, the answers
// collected until all are in or the one timeout for the whole list ends. Without a list the
// stations are those that answer discovery at --host meanwhile, each asked as its answer comes.
#include "tools/qvremote/RemoteArgs.h"
#include "tools/qvremote/RemoteClient.h"
#include "tools/qvremote/ScanTable.h"

#include <string>
#include <vector>

namespace qvremote {

// The stations in the order of the list (or of their addresses), every one with what it answered;
// false with the reason in error when the requests could not be sent at all.
bool ScanStations(const Command& command, RemoteClient& client, std::vector<StationScan>& stations,
                  std::string& error);

} // namespace qvremote
