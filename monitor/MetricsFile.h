#pragma once
// The metrics file rewritten once a poll at little cost. The file and a hidden spare beside it
// (".NAME.spare") are kept open; each text is written into the spare, and the two names are then
// exchanged in one step (renameat2 RENAME_EXCHANGE), so the file is always whole for a reader
// and the old text becomes the next spare. No file is made or removed while the names stay ours,
// where a new temporary file each time cost the file system an inode and its pages every second.
// A text the file holds already (an idle monitor's) is written over itself, without an exchange.
//
// A reader that keeps the file open into the next poll may see that poll's text in it; the
// collectors read a file at once. Whenever the names are no longer the files kept (removed,
// replaced, or on a file system that cannot exchange names) the write goes by a fresh temporary
// file as before (WriteMetricsFile) and the two are made anew. The spare is removed at the end.
#include <string>
#include <sys/types.h>

namespace qv::monitor {

class MetricsFile {
public:
    MetricsFile() = default;
    ~MetricsFile();
    MetricsFile(const MetricsFile&) = delete;
    MetricsFile& operator=(const MetricsFile&) = delete;

    // Writes text as the file at path; empty on success, else why not (path checked by the caller).
    std::string Write(const std::string& path, const std::string& text);
    // Removes the spare and lets both files go (the next write begins afresh).
    void End() { Close(true); }

private:
    struct Kept {
        int fd = -1;
        ino_t inode = 0;
        dev_t device = 0;
        off_t size = 0;   // as last seen or written
        std::string text; // as written, while kept
    };
    // The names still lead to the files kept (their sizes noted).
    bool LiveStillOurs();
    bool SpareStillOurs();
    bool Adopt(const std::string& name, Kept& kept);
    void Close(bool removeSpare);

    std::string m_path;
    std::string m_spare;
    Kept m_live;  // the file at m_path
    Kept m_other; // the spare at m_spare
    bool m_exchangeWorks = true;
};

} // namespace qv::monitor
