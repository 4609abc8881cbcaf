// qvremote: asks qvwatch's remote service from the shell, the way another station would.
#include "monitor/remote/wire/Datagram.h"
#include "monitor/remote/wire/DeviceCodes.h"
#include "monitor/remote/wire/DiscoveryBody.h"
#include "tools/qvremote/RemoteArgs.h"
#include "tools/qvremote/RemoteClient.h"
#include "tools/qvremote/RemoteOutput.h"
#include "tools/qvremote/RemoteScan.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <vector>

namespace {

// Exit statuses. A result code other than success has its own, so a script can tell a station that
// answered with an error from a request that got no answer.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kResultCode = 2;

using namespace qvremote;

// Returns the failure status, so that callers can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "qvremote: %s\n", message.c_str());
    return kFailed;
}

// Standard output, checked: a tool whose output is lost has failed.
bool Print(const std::string& text) {
    // The flush is part of the test: fputs may just fill a buffer, and a full disk or closed pipe
    // then shows up when it is written out.
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

int Find(const Command& c, RemoteClient& client) {
    std::string error;
    if (!client.Send(qv::ecom::BuildRequest(0, {}, qv::ecom::BuildDiscoveryBody()), c.findAddress,
                     c.basePort + 1, error))
        return Fail(error);
    // Every station that answers within the time: a broadcast may reach several.
    int answers = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.timeoutMs);
    for (;;) {
        const auto d = client.ReceiveUntil(end);
        if (!d)
            break;
        qv::ecom::Header header;
        std::span<const std::uint8_t> body;
        std::uint32_t interfaceAddress = 0;
        if (!qv::ecom::ParseReply(d->bytes, header, body) ||
            !qv::ecom::ParseDiscoveryReply(body, interfaceAddress))
            continue;
        if (!Print(FormatDiscovery(d->from, interfaceAddress, c.json)))
            return Fail("cannot write the output");
        ++answers;
        if (c.findAddress != 0xFFFFFFFF && (c.findAddress & 0xFF) != 0xFF)
            break; // one station asked, one answer
    }
    return answers > 0 ? kDone : Fail("no station answered within " + std::to_string(c.timeoutMs) + " ms");
}

int Access(Command c, RemoteClient& client) {
    c.access.tag = std::random_device{}();
    std::string error;
    const auto request = qv::ecom::BuildRequest(0, {}, qv::ecom::BuildAccessBody(c.access));
    if (!client.Send(request, c.host, c.basePort + 1, error))
        return Fail(error);
    if (c.noReply) {
        // Sent as asked, but the protocol has the station skip a read nobody waits for.
        if (c.verb == Verb::Read)
            std::fprintf(stderr, "qvremote: --no-reply: the read was sent without a reply asked for, so the "
                                 "station did not carry it out\n");
        return kDone;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.timeoutMs);
    for (;;) {
        const auto d = client.ReceiveUntil(end);
        if (!d)
            return Fail("no reply within " + std::to_string(c.timeoutMs) + " ms");
        qv::ecom::Header header;
        std::span<const std::uint8_t> body;
        qv::ecom::AccessReply reply;
        // Replies to someone else's or an earlier request are passed over.
        if (d->from != c.host || !qv::ecom::ParseReply(d->bytes, header, body) ||
            !qv::ecom::ParseAccessReply(body, reply) || reply.tag != c.access.tag)
            continue;
        if (!Print(FormatAccessReply(c, reply)))
            return Fail("cannot write the output");
        return reply.result == qv::ecom::kResultOk ? kDone : kResultCode;
    }
}

int Scan(const Command& c, RemoteClient& client) {
    std::vector<StationScan> stations;
    std::string error;
    if (!ScanStations(c, client, stations, error))
        return Fail(error);
    if (stations.empty())
        return Fail("no station answered within " + std::to_string(c.timeoutMs) + " ms");
    std::string table = c.json ? std::string() : ScanHeader();
    int status = kDone;
    for (const StationScan& s : stations) {
        table += FormatScanRow(s, c.json);
        if (!s.AnsweredAll())
            status = kFailed;
        else if (status == kDone)
            for (const auto& read : s.reads)
                if (read.result != qv::ecom::kResultOk)
                    status = kResultCode;
    }
    return Print(table) ? status : Fail("cannot write the output");
}

int Run(int argc, char** argv) {
    const Parsed parsed = ParseArgs(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.command) {
        std::fprintf(stderr, "qvremote: %s\nqvremote --help shows the commands.\n", parsed.error.c_str());
        return kFailed;
    }
    const Command& c = *parsed.command;
    if (c.verb == Verb::Help)
        return Print(HelpText()) ? kDone : Fail("cannot write the output");
    RemoteClient client;
    std::string error;
    if (!client.Open(error))
        return Fail(error);
    if (c.verb == Verb::Find)
        return Find(c, client);
    return c.verb == Verb::Scan ? Scan(c, client) : Access(c, client);
}

} // namespace

int main(int argc, char** argv) {
    try {
        // An exception, for instance from the random device or a failed allocation, becomes a
        // message and status 1 instead of ending the process abnormally.
        return Run(argc, argv);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
