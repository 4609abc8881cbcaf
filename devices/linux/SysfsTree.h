#pragma once
// The seam to sysfs: every file the backend reads or writes is named relative to one root folder,
// /sys on a machine, a recorded tree in tests. Values are short texts; a read takes the first
// line without its end and never more than a page.
#include <optional>
#include <string>
#include <vector>

namespace qv::hw {

class SysfsTree {
public:
    explicit SysfsTree(std::string root) : m_root(std::move(root)) {}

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

private:
    std::string m_root;
};

} // namespace qv::hw
