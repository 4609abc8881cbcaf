#include "platform/Beep.h"

#include "platform/StateDir.h"
#include "platform/Worker.h"

#include <fcntl.h>
#include <glob.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr DWORD kMinFrequency = 37;
constexpr DWORD kMaxFrequency = 32767;

// An empty result means silence. The variable, when set and not empty, wins over the search; glob
// sorts its matches, so the choice is stable while the devices stay the same.
std::string SpeakerDevice() {
    if (const char* device = std::getenv("QV_BEEP_DEVICE"); device && *device)
        return std::strcmp(device, "none") == 0 ? std::string() : std::string(device);
    std::string found;
    glob_t matches{};
    if (::glob("/dev/input/by-path/*-event-spkr", 0, nullptr, &matches) == 0 && matches.gl_pathc > 0)
        found = matches.gl_pathv[0];
    ::globfree(&matches);
    return found;
}

// Switches the speaker tone on (frequency) or off (0). False when the device refuses it.
bool SendTone(int fd, DWORD frequency) {
    input_event ev{};
    ev.type = EV_SND;
    ev.code = SND_TONE;
    ev.value = static_cast<std::int32_t>(frequency);
    return ::write(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
}

// The whole text must be a finite number of at least 0: "0.5x", "-1" and "inf" fall back to 1.0,
// while 0 is accepted and removes the wait.
double BlockScale() {
    const char* text = std::getenv("QV_BEEP_SCALE");
    if (!text || !*text)
        return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(scale) || scale < 0)
        return 1.0;
    return scale;
}

void RecordTone(std::int64_t startMs, DWORD frequency, DWORD duration) {
    char line[96];
    const int n =
        std::snprintf(line, sizeof line, "%" PRId64 " beep %u Hz %u ms\n", startMs, frequency, duration);
    const int fd = qv::OpenStateFile("tones.log", O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return;
    // One write per line: lines of several processes never interleave.
    [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<size_t>(n));
    ::close(fd);
}

} // namespace

namespace {

// Switches the speaker on, waits lengthMs and switches it off again; silent without a speaker.
void SoundTone(DWORD frequency, double lengthMs) {
    int fd = -1;
    if (const std::string device = SpeakerDevice(); !device.empty())
        fd = ::open(device.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    // The sleep below runs even when nothing sounds, so Beep blocks equally long with or without a
    // speaker; the off event is sent only if the on event was taken.
    const bool sounding = fd >= 0 && SendTone(fd, frequency);
    if (lengthMs > 0)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(lengthMs));
    if (sounding)
        SendTone(fd, 0);
    if (fd >= 0)
        ::close(fd);
}

// Checks the frequency and records the tone; false for a frequency the call does not take.
bool AcceptTone(DWORD frequency, DWORD duration) {
    if (frequency < kMinFrequency || frequency > kMaxFrequency)
        return false;
    using namespace std::chrono;
    // Recorded before any sound is tried, so a tone is logged even when no speaker can be opened.
    RecordTone(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(), frequency,
               duration);
    return true;
}

} // namespace

BOOL Beep(DWORD dwFreq, DWORD dwDuration) {
    if (!AcceptTone(dwFreq, dwDuration))
        return FALSE;
    SoundTone(dwFreq, static_cast<double>(qv::ToneLengthMs(dwDuration)));
    return TRUE;
}

namespace qv {

BOOL StartBeep(DWORD dwFreq, DWORD dwDuration) {
    if (!AcceptTone(dwFreq, dwDuration))
        return FALSE;
    // The tone ends on the tones' worker, so the caller's thread goes on at once; tones asked for
    // while one sounds follow it. The worker ends, and is joined, at exit.
    static Worker tones;
    const double lengthMs = static_cast<double>(ToneLengthMs(dwDuration));
    tones.Post([dwFreq, lengthMs] { SoundTone(dwFreq, lengthMs); });
    return TRUE;
}

DWORD ToneLengthMs(DWORD dwDuration) {
    // With a scale of 0.25, 150 ms gives 37.5, which lround takes to 38.
    return static_cast<DWORD>(std::lround(static_cast<double>(dwDuration) * BlockScale()));
}

bool ParseToneLine(const std::string& line, ToneRecord& tone) {
    long long timeMs = 0;
    unsigned frequency = 0;
    unsigned duration = 0;
    int consumed = 0;
    // %n stores how many characters were read and does not count towards the 3 conversions; the
    // next test uses it to refuse text after "ms" other than spaces and line ends.
    if (std::sscanf(line.c_str(), "%lld beep %u Hz %u ms%n", &timeMs, &frequency, &duration, &consumed) != 3)
        return false;
    if (line.find_first_not_of(" \r\n", static_cast<size_t>(consumed)) != std::string::npos)
        return false;
    tone = ToneRecord{timeMs, frequency, duration};
    return true;
}

std::vector<ToneRecord> ReadToneLog() {
    std::vector<ToneRecord> tones;
    const int fd = OpenStateFile("tones.log", O_RDONLY);
    if (fd < 0)
        return tones;
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    ToneRecord tone;
    for (size_t start = 0; start < text.size();) {
        // A last line without a newline ends at text.size(); start then passes the size and the
        // loop stops.
        const size_t end = std::min(text.find('\n', start), text.size());
        if (ParseToneLine(text.substr(start, end - start), tone))
            tones.push_back(tone);
        start = end + 1;
    }
    return tones;
}

} // namespace qv
