#pragma once
// Mounts that only this test process sees: a mount namespace of its own (as root, or through a
// user namespace where the kernel allows it), in which a small tmpfs plays a full disk or stands
// where a system service keeps its socket. Nothing of the machine's own file systems is changed
// and nothing is filled but the tmpfs; everything goes with the process.
#include <string>

namespace qv::test {

// Enters a mount namespace of its own, once per process; false with why when the machine allows none.
bool EnterPrivateMounts(std::string* why);

// A tmpfs of sizeKb at folder (which must exist), in the private namespace, unmounted again by the
// destructor (before the test's folder is removed).
class SmallDisk {
public:
    SmallDisk(const std::string& folder, int sizeKb);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }

private:
    std::string m_folder;
    std::string m_why;
    bool m_mounted = false;
};

// Fills the file system of folder up with one file (its name returned); removing it frees the space.
std::string FillUp(const std::string& folder);

} // namespace qv::test
