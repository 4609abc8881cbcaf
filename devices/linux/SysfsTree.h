#pragma once
// The seam to sysfs: every file the backend reads or writes is named relative to one root folder,
// /sys on a machine, a recorded tree in tests. Values are short texts; a read takes the first
// line without its end and never more than a page.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qv::hw {

class SysfsTree;

// A file named once and read often (a channel's input, at every poll): the tree finds its entry
// by the name once, not at each read.
class SysfsFile {
public:
    SysfsFile() = default;
    explicit SysfsFile(std::string relative) : m_relative(std::move(relative)) {}
    const std::string& Relative() const { return m_relative; }

private:
    friend class SysfsTree;
    std::string m_relative;
    mutable const SysfsTree* m_tree = nullptr; // the tree whose entry it found
    mutable void* m_entry = nullptr;
    mutable unsigned long m_entries = 0; // of the tree's entries as they were then
};

class SysfsTree {
public:
    // sysfs, or a recorded copy of it: a file the kernel makes raises no event, so a missing
    // file is looked for at every read.
    explicit SysfsTree(std::string root) : m_root(std::move(root)) {}
    // An ordinary folder that only programs change (a record folder): every name made, removed
    // or replaced raises an event, so a missing file is looked for again only after one.
    enum class Plain { Folder };
    SysfsTree(std::string root, Plain) : m_root(std::move(root)), m_plain(true) {}
    ~SysfsTree();
    SysfsTree(const SysfsTree&) = delete;
    SysfsTree& operator=(const SysfsTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

    bool Exists(const std::string& relative) const;
    std::optional<std::string> ReadText(const std::string& relative) const;
    // The text as the tree keeps it, without a copy: valid until the tree's next read.
    std::optional<std::string_view> ReadView(const SysfsFile& file) const;
    // A decimal number, the whole text; nullopt when missing, unreadable or not a number.
    std::optional<long long> ReadNumber(const std::string& relative) const;
    std::optional<long long> ReadNumber(const SysfsFile& file) const;
    bool WriteText(const std::string& relative, const std::string& text) const;
    // A file written (or made) by other means: what was read in this poll is forgotten and the
    // file is looked for again.
    void Written(const std::string& relative) const;
    // The names in a folder, sorted; empty when it is missing.
    std::vector<std::string> List(const std::string& relative) const;
    // The names that begin with prefix, read now (not once a poll) into names, whose storage is
    // kept: for a caller that lists a folder at every poll and keeps what it found.
    void ListInto(const std::string& relative, std::string_view prefix,
                  std::vector<std::string>& names) const;
    // The last component of where a symbolic link points ("nct6775.656"); nullopt for no link.
    std::optional<std::string> LinkName(const std::string& relative) const;
    // Where a symbolic link points, as it is written; nullopt for no link.
    std::optional<std::string> LinkText(const std::string& relative) const;

    // One poll of the monitor (nestable): a file, a folder's names, a link or whether a path exists is
    // read once in it, since the poll takes the board at one moment (its value checked against its
    // limits, then shown); a write forgets what was read. The board's calls are serialised, so
    // one poll at a time.
    void BeginPoll() const;
    void EndPoll() const;
    // Inside a poll, a number of its own that changes when what it read is forgotten (a write);
    // 0 outside a poll. What a caller works out from the poll's answers holds while it is the same.
    unsigned long PollStamp() const { return m_pollDepth > 0 ? m_poll : 0; }
    // A number (never 0) that changes whenever a kept file is opened, let go or found unreadable,
    // and at every poll while some kept file cannot be watched. While it holds, every kept file
    // that reads is the very file its name led to when it was opened: on sysfs a removed
    // attribute's read fails (ENODEV), on a recorded tree the watch lets the kept files go at any
    // name removed or replaced above them. What a caller checked about the files a name leads to
    // (a chip's name and device) holds while it is the same.
    unsigned long KeptStamp() const { return m_kept; }

private:
    template <class T> struct Answer {
        unsigned long poll = 0; // the poll it was asked in
        T value{};
    };
    // A file read once is kept open and read again from its start, as the kernel's attribute
    // files allow (a read gives the value of that moment), instead of being opened each time.
    struct File {
        int fd = -1;
        bool watched = false;   // its folders were watched before it was opened
        bool missing = false;   // not there in a plain folder whose folders are watched
        unsigned long poll = 0; // the poll its text was read in
        bool readable = false;  // at its last read; text is what it read
        std::string text;       // its storage kept from read to read
    };

    void ForgetPoll() const { ++m_poll; }
    File& Entry(const std::string& relative) const;
    // Inline: a named file's entry is found at every read.
    File& Entry(const SysfsFile& file) const {
        if (file.m_tree == this && file.m_entries == m_entries && file.m_entry)
            return *static_cast<File*>(file.m_entry);
        return FindEntry(file);
    }
    File& FindEntry(const SysfsFile& file) const;
    // The file's text of this poll (read now outside one); nullptr when it cannot be read.
    const std::string* ReadEntry(File& file, const std::string& relative) const;
    bool ReadFile(File& file, const std::string& relative) const;
    int KeptDescriptor(File& file, const std::string& relative) const;
    bool Watch(const std::string& relative) const;
    void NoteChanges() const;
    void DropAll() const;

    std::string m_root;
    bool m_plain = false;
    mutable int m_pollDepth = 0;
    mutable unsigned long m_poll = 0;
    mutable unsigned long m_kept = 1;
    mutable bool m_unwatchedKept = false; // a kept file whose folders are not all watched
    // Its elements stay where they are until they are let go; m_entries names them as they are,
    // a number no other tree's entries ever had (a file that outlived its tree finds nothing).
    static unsigned long NewEntries();
    mutable std::unordered_map<std::string, File> m_files;
    mutable unsigned long m_entries = NewEntries();
    mutable std::unordered_map<std::string, Answer<bool>> m_exists;
    mutable std::unordered_map<std::string, Answer<std::vector<std::string>>> m_lists;
    mutable std::unordered_map<std::string, Answer<std::optional<std::string>>> m_links;
    // A kept file that is removed or replaced keeps its old text on an ordinary file system (a
    // recorded tree; on sysfs a read of a removed attribute fails). The folders of the kept files
    // and all above them are watched (inotify) for a name removed or replaced, looked at once a poll and at
    // every read outside one; where a folder cannot be watched, each read asks the file's link count.
    mutable int m_inotify = -1; // -1 not made yet (or given up after a change), -2 none to be had
    mutable std::unordered_set<std::string> m_watched; // folders below the root
    mutable std::string m_path;                        // a path built for a listing, its storage kept
};

} // namespace qv::hw
