// The digital lines of a record folder (RecordFolder.h).
#include "RecordFolder.h"

#include "devices/linux/SysfsTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <fstream>

namespace qv::hw {
namespace {

// The name becomes one folder below gpio/, so "a/b" or ".." must not lead elsewhere.
bool IsPlainName(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos;
}

// The number a file's first line begins with (after blanks), as a stream would read it.
std::optional<long long> NumberOf(const std::optional<std::string_view>& text) {
    if (!text)
        return std::nullopt;
    const char* at = text->data();
    const char* end = at + text->size();
    while (at < end && std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    if (at < end && *at == '+')
        ++at;
    long long value = 0;
    // from_chars itself skips neither blanks nor a plus sign, hence the steps above. It stops at
    // the first character that is no digit: " +12 x" gives 12. A number out of range gives
    // nullopt.
    if (std::from_chars(at, end, value).ec != std::errc())
        return std::nullopt;
    return value;
}

// A level is read every poll: its file is kept open and read again like a kernel attribute, and
// the folder's watch tells a file made, removed or replaced (SysfsTree on a plain folder).
class FileLine final : public GpioLine {
public:
    // m_level is built from the members, as chip has been moved from by then; m_chip and m_offset
    // must stay declared before it.
    FileLine(const SysfsTree& tree, std::string folder, std::string chip, unsigned offset, bool activeLow)
        : m_tree(tree), m_folder(std::move(folder)), m_chip(std::move(chip)), m_offset(offset),
          m_activeLow(activeLow), m_level(SysfsFile(m_chip + "/" + std::to_string(m_offset))) {}

    bool Get(int& value) override {
        // A missing file or one without a number counts as level 0, and any other number than 0 as
        // 1. On an active-low line a missing file therefore reads as 1.
        const int level = static_cast<int>(NumberOf(m_tree.ReadView(m_level)).value_or(0) != 0);
        value = m_activeLow ? 1 - level : level;
        return true;
    }

    bool Set(int value) override {
        const int level = m_activeLow ? 1 - (value != 0) : (value != 0);
        {
            std::ofstream out(m_tree.Path(m_level.Relative()), std::ios::trunc);
            const bool written = static_cast<bool>(out << level << "\n");
            m_tree.Written(m_level.Relative());
            if (!written)
                return false;
        }
        AppendLine(m_folder + "/gpio.log",
                   m_chip + " " + std::to_string(m_offset) + " " + std::to_string(level));
        return true;
    }

private:
    // Borrowed from the port that made the line, so the port must outlive its lines.
    const SysfsTree& m_tree;
    std::string m_folder;
    std::string m_chip;
    unsigned m_offset;
    bool m_activeLow;
    SysfsFile m_level; // below gpio/, read at every poll
};

class FileGpioPort final : public GpioPort {
public:
    // m_folder must stay declared before m_tree, whose root is built from the member.
    explicit FileGpioPort(std::string folder)
        : m_folder(std::move(folder)), m_tree(m_folder + "/gpio", SysfsTree::Plain::Folder) {}

    void BeginPoll() override { m_tree.BeginPoll(); }
    void EndPoll() override { m_tree.EndPoll(); }

    std::optional<unsigned> LineCount(const std::string& chip, int& error) override {
        // Stands for every failure below except a denied chip.
        error = ENOENT;
        if (!IsPlainName(chip))
            return std::nullopt;
        // A file named "denied" makes the chip answer as one the process may not open. It is asked
        // for directly, so it counts at once, even within a poll.
        if (::access((m_folder + "/gpio/" + chip + "/denied").c_str(), F_OK) == 0) {
            error = EACCES;
            return std::nullopt;
        }
        const std::optional<std::string> lines = m_tree.ReadText(chip + "/lines");
        const std::optional<long long> n =
            NumberOf(lines ? std::optional<std::string_view>(*lines) : std::nullopt);
        if (!n || *n < 0 || *n > 65536)
            return std::nullopt;
        return static_cast<unsigned>(*n);
    }

    std::unique_ptr<GpioLine> Request(const std::string& chip, unsigned offset, bool output, bool activeLow,
                                      int initial, int& error) override {
        const std::optional<unsigned> count = LineCount(chip, error);
        // With 8 lines the offsets are 0 to 7. Without a count, the error LineCount gave is kept.
        if (count && offset >= *count)
            error = EINVAL;
        if (!count || offset >= *count)
            return nullptr;
        auto line = std::make_unique<FileLine>(m_tree, m_folder, chip, offset, activeLow);
        // An output gets its initial value before the caller has the line, which also writes the
        // first log entry; for an input, initial is ignored.
        if (output && !line->Set(initial)) {
            error = EIO;
            return nullptr;
        }
        return line;
    }

private:
    std::string m_folder;
    SysfsTree m_tree; // gpio/
};

} // namespace

// The line and its end go out in one appending write, so entries of several writers follow each
// other. A failure is dropped: the log never makes a Set fail.
void AppendLine(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
    ::close(fd);
}

std::unique_ptr<GpioPort> MakeFileGpioPort(const std::string& folder) {
    return std::make_unique<FileGpioPort>(folder);
}

} // namespace qv::hw
