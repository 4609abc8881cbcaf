// The watchdog device of a record folder (RecordFolder.h): it logs every call and keeps the
// kernel's rule that only a close just after a 'V' stops it.
#include "RecordFolder.h"

#include <linux/watchdog.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

namespace qv::hw {
namespace {

// The object's life is the time the device is open: the constructor logs the open and the
// destructor the close, so whoever holds the node decides when the close line appears.
class RecordedWatchdog final : public DeviceNode {
public:
    explicit RecordedWatchdog(std::string folder) : m_folder(std::move(folder)) { Log("open"); }
    // Only the last write counts here: without any write m_magic is still false and the log says
    // the watchdog is still running.
    ~RecordedWatchdog() override { Log(m_magic ? "close: stopped" : "close: still running"); }

    int Ioctl(unsigned long request, void* argument) override {
        switch (request) {
        case WDIOC_SETTIMEOUT:
            // The argument is read as an int without a null check, so the caller must pass a valid
            // pointer, as with the real request.
            Log("WDIOC_SETTIMEOUT " + std::to_string(*static_cast<int*>(argument)));
            return 0;
        case WDIOC_KEEPALIVE:
            Log("WDIOC_KEEPALIVE");
            return 0;
        case WDIOC_SETOPTIONS:
            // Compares the whole value, so the disable flag combined with another flag is logged
            // under the general name.
            Log(*static_cast<int*>(argument) == WDIOS_DISABLECARD ? "WDIOS_DISABLECARD" : "WDIOC_SETOPTIONS");
            return 0;
        case WDIOC_GETBOOTSTATUS: {
            Log("WDIOC_GETBOOTSTATUS");
            std::ifstream in(m_folder + "/watchdog.bootstatus");
            // Stays 0 when the file is missing or holds no number, and the request still succeeds.
            int status = 0;
            in >> status;
            *static_cast<int*>(argument) = status;
            return 0;
        }
        default:
            Log("ioctl " + std::to_string(request) + " not supported");
            return ENOTTY;
        }
    }

    int Write(const void* data, std::size_t size) override {
        const std::string text(static_cast<const char*>(data), size);
        // Set anew by each write, so a later write without a 'V' takes the stop back: "V" and then
        // "x" ends as still running.
        m_magic = text.find('V') != std::string::npos;
        Log("write " + text);
        return 0;
    }

private:
    void Log(const std::string& line) { AppendLine(m_folder + "/watchdog.log", line); }

    std::string m_folder;
    bool m_magic = false;
};

class RecordedWatchdogOpener final : public DeviceOpener {
public:
    explicit RecordedWatchdogOpener(std::string folder) : m_folder(std::move(folder)) {}
    std::unique_ptr<DeviceNode> Open(const std::string&, int& error) override {
        // Looked up at each open, so a test can deny one open and allow the next. The device path
        // asked for plays no part.
        if (::access((m_folder + "/watchdog.denied").c_str(), F_OK) == 0) {
            error = EACCES;
            return nullptr;
        }
        return std::make_unique<RecordedWatchdog>(m_folder);
    }

private:
    std::string m_folder;
};

} // namespace

std::unique_ptr<DeviceOpener> MakeRecordedWatchdogOpener(const std::string& folder) {
    return std::make_unique<RecordedWatchdogOpener>(folder);
}

} // namespace qv::hw
