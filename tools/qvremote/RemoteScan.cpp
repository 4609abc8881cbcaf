#include "tools/qvremote/RemoteScan.h"

#include "monitor/remote/wire/Datagram.h"
#include "monitor/remote/wire/DiscoveryBody.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace qvremote {
namespace {

// A tag per station and read: the run's base, then the station's place and the read.
std::uint32_t Tag(std::uint32_t base, std::size_t station, int read) {
    return base + static_cast<std::uint32_t>(station * kScanReads + static_cast<std::size_t>(read));
}

bool AskStation(const Command& c, RemoteClient& client, std::uint32_t base, std::size_t place,
                std::uint32_t address, std::string& error) {
    for (int r = 0; r < kScanReads; ++r) {
        auto request = ScanRequest(static_cast<ScanRead>(r));
        request.tag = Tag(base, place, r);
        if (!client.Send(qv::ecom::BuildRequest(0, {}, qv::ecom::BuildAccessBody(request)), address,
                         c.basePort + 1, error))
            return false;
    }
    return true;
}

bool AllAnswered(const std::vector<StationScan>& stations) {
    return std::all_of(stations.begin(), stations.end(),
                       [](const StationScan& s) { return s.AnsweredAll(); });
}

} // namespace

bool ScanStations(const Command& c, RemoteClient& client, std::vector<StationScan>& stations,
                  std::string& error) {
    const std::uint32_t base = std::random_device{}() & 0x7FFFFFFFu;
    const bool discover = c.scanAddresses.empty();
    stations.clear();
    if (discover) {
        if (!client.Send(qv::ecom::BuildRequest(0, {}, qv::ecom::BuildDiscoveryBody()), c.findAddress,
                         c.basePort + 1, error))
            return false;
    } else {
        for (const std::uint32_t address : c.scanAddresses) {
            stations.push_back(StationScan{address, {}});
            // A station the system cannot send to is one that does not answer.
            std::string ignored;
            AskStation(c, client, base, stations.size() - 1, address, ignored);
        }
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.timeoutMs);
    // With discovery, more stations may answer until the end; a list ends when all have answered.
    while (discover || !AllAnswered(stations)) {
        const auto d = client.ReceiveUntil(end);
        if (!d)
            break;
        qv::ecom::Header header;
        std::span<const std::uint8_t> body;
        if (!qv::ecom::ParseReply(d->bytes, header, body))
            continue;
        std::uint32_t interfaceAddress = 0;
        if (discover && qv::ecom::ParseDiscoveryReply(body, interfaceAddress)) {
            const bool known = std::any_of(stations.begin(), stations.end(),
                                           [&](const StationScan& s) { return s.address == d->from; });
            if (!known) {
                stations.push_back(StationScan{d->from, {}});
                std::string ignored;
                AskStation(c, client, base, stations.size() - 1, d->from, ignored);
            }
            continue;
        }
        qv::ecom::AccessReply reply;
        if (!qv::ecom::ParseAccessReply(body, reply))
            continue;
        // The tag names the station's place and the read; a reply from elsewhere is passed over.
        const std::uint32_t offset = reply.tag - base;
        const std::size_t place = offset / kScanReads;
        const int read = static_cast<int>(offset % kScanReads);
        if (place >= stations.size() || stations[place].address != d->from ||
            stations[place].reads[read].answered)
            continue;
        stations[place].reads[read] = {
            true, reply.result, reply.countDone, {reply.data.begin(), reply.data.end()}};
    }
    if (discover)
        std::sort(stations.begin(), stations.end(),
                  [](const StationScan& a, const StationScan& b) { return a.address < b.address; });
    return true;
}

} // namespace qvremote
