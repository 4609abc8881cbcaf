// A store that cannot be written (read-only folder, read-only files, or no store at all in a
// read-only folder): every call returns a status, nothing crashes, what exists can still be read.
#include "platform/Registry.h"
#include "tests/platform/registry/RegistryTestUtil.h"
#include "tests/platform/registry/Unprivileged.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using qv::test::Check;
using qv::test::CheckEq;
using qv::test::CreateKey;
using qv::test::Failures;
using qv::test::GetData;
using qv::test::Key;
using qv::test::OpenKey;
using qv::test::SetText;

namespace {

// Takes write permission away from a store, its folder or both, and checks the status each
// registry call then returns. A test first builds its starting state with normal rights, then
// lowers the modes, and only then runs the shared checks through RunUnprivileged, because root
// would pass over the permission bits. Inside that call, results are collected in a Failures
// object. The last test needs no lowered rights, as there the content of the file is at fault.
class RegistryUnwritable : public qv::test::StateDirTest {
protected:
    void TearDown() override {
        ::chmod(m_state.path().c_str(), 0755);
        // Results of chmod are ignored here and in ProtectFiles, since a test may have no store
        // and the two side files of SQLite need not exist.
        for (const char* file : {"registry.db", "registry.db-wal", "registry.db-shm"})
            ::chmod(m_state.file(file).c_str(), 0644);
    }

    void MakeStore() {
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key, "Flag", "1"), ERROR_SUCCESS);
    }

    void ProtectFiles() {
        for (const char* file : {"registry.db", "registry.db-wal", "registry.db-shm"})
            ::chmod(m_state.file(file).c_str(), 0444);
    }
};

// What every unwritable store must do: writes refused with a status, missing keys not found.
void CheckWritesRefused(Failures& f) {
    Key key;
    // Runs with and without a store, so it uses only keys that neither case has. Creating one
    // needs a write and is denied; opening one is just a read and must say "not found" rather than
    // "denied".
    CheckEq(f, CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\NEW", &key), ERROR_ACCESS_DENIED,
            "create a key");
    Key missing;
    CheckEq(f, OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\MISSING", &missing), ERROR_FILE_NOT_FOUND,
            "open a missing key");
}

// What a readable one must do besides: existing settings read, writes to them refused.
void CheckExistingReadOnly(Failures& f) {
    Key volt;
    CheckEq(f, OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &volt), ERROR_SUCCESS, "open VOLT");
    LONG status = 0;
    const std::string data = GetData(volt, "Flag", &status);
    CheckEq(f, status, ERROR_SUCCESS, "read Flag");
    // The length 2 is given because the stored data is "1" plus its terminating zero, which a
    // plain literal would lose.
    Check(f, data == std::string("1\0", 2), "Flag reads \"1\"");
    // Creating a key that exists changes nothing, so it succeeds even with KEY_ALL_ACCESS; the
    // refusal comes with the first real write through the handle.
    Key writable;
    CheckEq(f, CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &writable), ERROR_SUCCESS,
            "create an existing key opens it");
    CheckEq(f, SetText(writable, "Flag", "0"), ERROR_ACCESS_DENIED, "set a value");
    CheckEq(f, SetText(writable, "Event", "1"), ERROR_ACCESS_DENIED, "add a value");
    CheckEq(f, RegDeleteValue(writable, "Flag"), ERROR_ACCESS_DENIED, "delete a value");
    CheckEq(f, RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT"), ERROR_ACCESS_DENIED,
            "delete a key");
    qv::RegistryWriteScope batch;
    CheckEq(f, SetText(writable, "Flag", "0"), ERROR_ACCESS_DENIED, "set a value in a write scope");
    // The exact status is left open; what counts is that a batch with a refused write does not
    // report success.
    Check(f, batch.Commit() != ERROR_SUCCESS, "a write scope on it fails");
}

TEST_F(RegistryUnwritable, ReadOnlyFolderAndFiles) {
    MakeStore();
    ProtectFiles();
    // Comes after MakeStore, which has to create files here. Mode 0555 still lets the files be
    // opened by name, but no new ones, such as SQLite's side files, can be added.
    ASSERT_EQ(::chmod(m_state.path().c_str(), 0555), 0);
    qv::test::RunUnprivileged([](Failures& f) {
        CheckWritesRefused(f);
        CheckExistingReadOnly(f);
    });
}

TEST_F(RegistryUnwritable, ReadOnlyFilesInAWritableFolder) {
    MakeStore();
    ProtectFiles();
    // The folder belongs to the user of the checks, so they may write it but not its files.
    if (::geteuid() == 0) {
        // Mode 0755 lets only the owner write, so the folder must change hands for the checks to
        // have a writable one. Only root can do this, hence the condition.
        ASSERT_EQ(::chown(m_state.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(m_state.path().c_str(), 0755), 0);
    qv::test::RunUnprivileged([](Failures& f) {
        CheckWritesRefused(f);
        CheckExistingReadOnly(f);
    });
}

TEST_F(RegistryUnwritable, NoStoreInAReadOnlyFolder) {
    ASSERT_EQ(::chmod(m_state.path().c_str(), 0555), 0);
    qv::test::RunUnprivileged([](Failures& f) {
        CheckWritesRefused(f);
        // A start value no empty root would give: a call that reports success but leaves the count
        // unset fails the check below.
        DWORD subKeys = 99;
        const LONG info = RegQueryInfoKey(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &subKeys, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        Check(f, info != ERROR_SUCCESS || subKeys == 0, "the root of no store has no subkeys");
        char name[64];
        DWORD size = sizeof name;
        CheckEq(f, RegEnumKeyEx(HKEY_LOCAL_MACHINE, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
                ERROR_NO_MORE_ITEMS, "enumerate the root");
    });
    // Not even an empty file may be left behind by the failed calls.
    EXPECT_FALSE(std::filesystem::exists(m_state.file("registry.db")));
}

TEST_F(RegistryUnwritable, AFileThatIsNoDatabase) {
    {
        FILE* junk = std::fopen(m_state.file("registry.db").c_str(), "w");
        ASSERT_NE(junk, nullptr);
        // An SQLite database starts with a fixed header string, which this text lacks.
        std::fputs("this is not a database, but it is long enough to look like one at first sight....", junk);
        std::fclose(junk);
    }
    Key key;
    EXPECT_NE(OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE", &key), ERROR_SUCCESS);
    EXPECT_NE(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE", &key), ERROR_SUCCESS);
    // A failed call must leave the handle at 0, or Key would close something that was never
    // opened.
    EXPECT_EQ(key.get(), 0u);
}

} // namespace
