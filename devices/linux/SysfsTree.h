#pragma once
// The seam to sysfs: every file the backend reads or writes is named relative to one root folder,
// /sys on a machine, a recorded tree in tests. Values are short texts; a read takes the first
// line without its end and never more than a page.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv::hw {

class SysfsTree {
public:
    explicit SysfsTree(std::string root) : m_root(std::move(root)) {}
    ~SysfsTree();
    SysfsTree(const SysfsTree&) = delete;
    SysfsTree& operator=(const SysfsTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

    bool Exists(const std::string& relative) const;
    std::optional<std::string> ReadText(const std::string& relative) const;
    // A decimal number, the whole text; nullopt when missing, unreadable or not a number.
    std::optional<long long> ReadNumber(const std::string& relative) const;
    bool WriteText(const std::string& relative, const std::string& text) const;
    // The names in a folder, sorted; empty when it is missing.
    std::vector<std::string> List(const std::string& relative) const;
    // The last component of where a symbolic link points ("nct6775.656"); nullopt for no link.
    std::optional<std::string> LinkName(const std::string& relative) const;
    // Where a symbolic link points, as it is written; nullopt for no link.
    std::optional<std::string> LinkText(const std::string& relative) const;

    // One poll of the monitor (nestable): a file, a folder's names, a link or whether a path exists is
    // read once in it, since the poll takes the board at one moment (its value checked against its
    // limits, then shown); a write forgets what was read. The board's calls are serialised, so
    // one poll at a time.
    void BeginPoll() const { ++m_pollDepth; }
    void EndPoll() const;

private:
    void ForgetPoll() const;
    // A file read once is kept open and read again from its start, as the kernel's attribute
    // files allow (a read gives the value of that moment), instead of being opened each time. A
    // descriptor whose file is gone (no link left, or the read fails) is opened anew.
    int KeptDescriptor(const std::string& relative) const;
    void Drop(const std::string& relative) const;

    std::string m_root;
    mutable int m_pollDepth = 0;
    mutable std::unordered_map<std::string, std::optional<std::string>> m_texts;
    mutable std::unordered_map<std::string, bool> m_exists;
    mutable std::unordered_map<std::string, std::vector<std::string>> m_lists;
    mutable std::unordered_map<std::string, std::optional<std::string>> m_links;
    mutable std::unordered_map<std::string, int> m_descriptors;
};

} // namespace qv::hw
