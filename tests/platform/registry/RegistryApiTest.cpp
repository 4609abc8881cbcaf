// The registry calls against a fresh store: paths and names without regard to case, parents
// created with their children, sorted enumeration, buffer sizes, deletion and handle rules.
#include "platform/Registry.h"
#include "platform/StateDir.h"
#include "tests/platform/registry/RegistryTestUtil.h"
#include "tests/support/TempStateDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

using qv::test::CreateKey;
using qv::test::GetData;
using qv::test::Key;
using qv::test::OpenKey;
using qv::test::SetText;

namespace {

// Checks the registry calls on a SQLite store that lies in a state folder made for the test. Most
// tests build keys and values with the CreateKey and SetText helpers, then read them back through
// OpenKey, GetData or an enumeration and compare both the data and the status code. EnumNames
// turns the calls that answer one index at a time into a list of names, and SubKeys and ValueNames
// apply it to keys and values. Steps that later checks depend on use ASSERT, so a test stops where
// going on would mean nothing.
class RegistryApi : public qv::test::StateDirTest {};

// The names an enumeration call reports, index by index, until ERROR_NO_MORE_ITEMS.
template <class EnumCall> std::vector<std::string> EnumNames(EnumCall call) {
    std::vector<std::string> names;
    // The loop has no bound of its own; it ends when the call reports the end or an error.
    for (DWORD i = 0;; ++i) {
        // Room for a key name of 255 characters, the longest allowed, and its zero. Value names
        // may be longer, and one that does not fit would be reported here as a failure.
        char name[256];
        // Set again for each index, because the call takes the room in it and leaves the length of
        // the name there.
        DWORD size = sizeof name;
        const LONG status = call(i, name, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        EXPECT_EQ(status, ERROR_SUCCESS);
        // EXPECT_EQ records a failure but does not leave the function, so without this break a
        // call that keeps failing would loop for ever.
        if (status != ERROR_SUCCESS)
            break;
        // The returned size does not count the closing zero, so it is the length of the name.
        names.emplace_back(name, size);
    }
    return names;
}

std::vector<std::string> SubKeys(HKEY key) {
    return EnumNames([key](DWORD i, char* name, DWORD* size) {
        return RegEnumKeyEx(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

// Gives the names in the order in which the values were first set, unlike SubKeys, whose names
// come sorted.
std::vector<std::string> ValueNames(HKEY key) {
    return EnumNames([key](DWORD i, char* name, DWORD* size) {
        return RegEnumValue(key, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

TEST_F(RegistryApi, StoreLivesInTheStateFolder) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820", &key), ERROR_SUCCESS);
    EXPECT_EQ(qv::RegistryPath(), m_state.file("registry.db"));
    EXPECT_TRUE(std::filesystem::exists(m_state.file("registry.db")));
}

TEST_F(RegistryApi, KeyPathsIgnoreCaseAndKeepTheirSpelling) {
    Key created;
    DWORD disposition = 0;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\INPUT", &created, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

    // The last spelling has a doubled and a trailing backslash; empty parts of a path are skipped.
    const char* spellings[] = {"software\\qv3820\\input", "Software\\Qv3820\\Input",
                               "SOFTWARE\\\\QV3820\\INPUT\\"};
    for (const char* spelling : spellings) {
        Key again;
        EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, spelling, &again), ERROR_SUCCESS) << spelling;
    }
    Key recreated;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "software\\qv3820\\input", &recreated, &disposition),
              ERROR_SUCCESS);
    // The same variable held REG_CREATED_NEW_KEY, so the second call must have written it anew.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    Key parent;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820", &parent), ERROR_SUCCESS);
    // The later create in lower case neither added a second key nor changed the name given first.
    EXPECT_EQ(SubKeys(parent), std::vector<std::string>{"INPUT"});
}

TEST_F(RegistryApi, CreatingAKeyCreatesItsParents) {
    Key leaf;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "A\\B\\C", &leaf), ERROR_SUCCESS);
    for (const char* path : {"A", "A\\B", "A\\B\\C"}) {
        Key key;
        EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, path, &key), ERROR_SUCCESS) << path;
    }
    Key relative;
    Key a;
    // Opened with full rights because creating below a handle is refused when it has only
    // KEY_READ.
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "a", &a, KEY_ALL_ACCESS), ERROR_SUCCESS);
    // The path is taken from the handle, not from the root. Its "b" must find the existing B, so
    // that D ends up beside C and no second branch appears.
    EXPECT_EQ(CreateKey(a, "b\\D", &relative), ERROR_SUCCESS);
    Key ab;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "A\\B", &ab), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(ab), (std::vector<std::string>{"C", "D"}));
}

TEST_F(RegistryApi, MissingKeysAndValuesAreNotFound) {
    Key key;
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &key), ERROR_FILE_NOT_FOUND);
    // A failed open leaves the handle at zero, and the same Key can then be used for the create.
    EXPECT_EQ(key.get(), 0u);
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &key), ERROR_SUCCESS);
    LONG status = 0;
    // The key exists now and only the value is missing, yet the status is the same as for a
    // missing key.
    GetData(key, "Flag", &status);
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "Flag"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\TEMP"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApi, RootsAreSeparate) {
    Key machine;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "Control Panel\\PowerCfg", &machine), ERROR_SUCCESS);
    ASSERT_EQ(SetText(machine, "CurrentPowerPolicy", "3"), ERROR_SUCCESS);
    Key user;
    // The same path exists under the other root only, so finding it here would mean that the roots
    // share their keys.
    EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "Control Panel\\PowerCfg", &user), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApi, ValueNamesIgnoreCaseAndKeepTheFirstSpellingAndPlace) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Flag", "1"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Event", "1"), ERROR_SUCCESS);
    // Replaces the data of "Flag" and leaves its name and position alone, so the data become "0"
    // while the list still begins with "Flag".
    ASSERT_EQ(SetText(key, "FLAG", "0"), ERROR_SUCCESS);
    LONG status = 0;
    // The length is given because a string built from the literal alone would stop at the zero,
    // and the stored data include it.
    EXPECT_EQ(GetData(key, "flag", &status), std::string("0\0", 2));
    EXPECT_EQ(status, ERROR_SUCCESS);
    // In alphabetical order Event would come first; values keep the order in which they were first
    // set.
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"Flag", "Event"}));
}

TEST_F(RegistryApi, DataOfEveryTypeComeBackAsStored) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "T", &key), ERROR_SUCCESS);
    // Zeros at both ends show that the length comes from the stored size and not from a search for
    // a terminator.
    const BYTE binary[] = {0, 1, 2, 0xFF, 0};
    const DWORD number = 10;
    // Text is kept byte for byte: "abc" without a zero comes back as three bytes, and empty data
    // stay empty.
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
    } cases[] = {
        {"Text", REG_SZ, std::string("Hello\0", 6)},
        {"NoZero", REG_SZ, "abc"},
        {"Empty", REG_SZ, ""},
        {"Binary", REG_BINARY, std::string(reinterpret_cast<const char*>(binary), sizeof binary)},
        {"Number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number)},
        {"", REG_SZ, std::string("unnamed\0", 8)},
    };
    // All values are written before the first is read, so one that overwrote another would be
    // noticed.
    for (const Case& c : cases) {
        ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS)
            << c.name;
    }
    for (const Case& c : cases) {
        LONG status = 0;
        // No case uses 99, so a type that the call failed to write cannot match by chance.
        DWORD type = 99;
        EXPECT_EQ(GetData(key, c.name, &status, &type), c.data) << c.name;
        EXPECT_EQ(status, ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    LONG status = 0;
    EXPECT_EQ(GetData(key, nullptr, &status), std::string("unnamed\0", 8)) << "null names the unnamed value";
}

TEST_F(RegistryApi, QueryReportsTheSizeNeeded) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "T", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "V", "12345"), ERROR_SUCCESS); // 6 bytes with the zero
    // The value takes 6 bytes, so 5 is the largest room that must fail and 6 the smallest that
    // must do. The size afterwards is 6 either way, which lets a caller allocate and ask again.
    struct Case {
        DWORD room;
        LONG status;
        DWORD sizeAfter;
        bool copied;
    } cases[] = {
        {0, ERROR_MORE_DATA, 6, false},
        {5, ERROR_MORE_DATA, 6, false},
        {6, ERROR_SUCCESS, 6, true},
        {64, ERROR_SUCCESS, 6, true},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // Filled with a character that the data do not begin with, so the first byte tells whether
        // anything was copied.
        std::memset(buffer, 'x', sizeof buffer);
        DWORD size = c.room;
        EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
                  c.status)
            << c.room;
        EXPECT_EQ(size, c.sizeAfter) << c.room;
        EXPECT_EQ(buffer[0] == '1', c.copied) << "a buffer too small stays untouched, room " << c.room;
    }
    DWORD size = 0;
    // Without a buffer the call is a question about the size, and it succeeds where a room of 0
    // with a buffer gives ERROR_MORE_DATA.
    EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    char buffer[8];
    // With a buffer but no size the call cannot know how much room there is, so it refuses.
    EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
}

// The original registry's limits, and no control character, so every name fits a settings file.
TEST_F(RegistryApi, NamesKeepTheRegistrysLimits) {
    // One "D" and 511 more make 512 levels, the deepest path allowed; the case that adds another
    // has 513.
    const std::string deep = [] {
        std::string path = "D";
        for (int i = 1; i < 512; ++i)
            path += "\\D";
        return path;
    }();
    // A null value name means that creating the key must already fail with the status. Otherwise
    // the key must be created, and the status is that of setting the value.
    struct Case {
        std::string key;
        const char* value;
        LONG status;
    } cases[] = {
        {std::string(255, 'k'), "V", ERROR_SUCCESS},
        {std::string(256, 'k'), nullptr, ERROR_INVALID_PARAMETER},
        {"A\\B\nC", nullptr, ERROR_INVALID_PARAMETER},
        {"A\\B\x7f", nullptr, ERROR_INVALID_PARAMETER},
        {deep, "V", ERROR_SUCCESS},
        {deep + "\\D", nullptr, ERROR_INVALID_PARAMETER},
        {"Values", "Li\nne", ERROR_INVALID_PARAMETER},
        {"Values", "Tab\tbed", ERROR_INVALID_PARAMETER},
        {"Values", "", ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        Key key;
        const LONG created = CreateKey(HKEY_LOCAL_MACHINE, c.key.c_str(), &key);
        if (!c.value) {
            // Only the start of the key is printed, since some are hundreds of characters long.
            EXPECT_EQ(created, c.status) << c.key.substr(0, 40);
            continue;
        }
        ASSERT_EQ(created, ERROR_SUCCESS) << c.key.substr(0, 40);
        EXPECT_EQ(SetText(key, c.value, "1"), c.status) << c.value;
    }
    Key values;
    // The key was made by the cases above, so this has to come after the loop.
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "Values", &values, KEY_ALL_ACCESS), ERROR_SUCCESS);
    // A value name may have 16383 characters, and one more is refused.
    EXPECT_EQ(SetText(values, std::string(16383, 'v').c_str(), "1"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(values, std::string(16384, 'v').c_str(), "1"), ERROR_INVALID_PARAMETER);
    // Below an open handle the depth counts from the root.
    Key nearBottom;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, deep.c_str(), &nearBottom, KEY_ALL_ACCESS), ERROR_SUCCESS);
    Key tooDeep;
    // The relative path has a single part, but the handle already stands at level 512, so the new
    // key would be at level 513.
    EXPECT_EQ(CreateKey(nearBottom, "E", &tooDeep), ERROR_INVALID_PARAMETER);
}

// A store of the first layout, which kept every key's whole path, is moved to the present one the
// first time it is opened for writing, and reads as before.
TEST_F(RegistryApi, AStoreOfTheFirstLayoutIsCarriedOver) {
    // The file is written with plain SQLite before any registry call of this test, so the store
    // meets it as one that already exists.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(qv::RegistryPath().c_str(), &db), SQLITE_OK);
    // A raw string, so the backslashes in the paths are single ones. In this layout fpath and
    // fname hold the upper-case forms used for lookup, name holds the spelling to show, and
    // user_version 1 marks the layout.
    const char* first = R"sql(
        PRAGMA journal_mode = WAL;
        CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL,
                          fpath TEXT NOT NULL UNIQUE);
        CREATE INDEX keys_by_parent ON keys(parent, fpath);
        CREATE TABLE vals(key INTEGER NOT NULL, fname TEXT NOT NULL, name TEXT NOT NULL,
                          type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fname));
        INSERT INTO keys VALUES (1, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE'),
                                (2, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'),
                                (3, 1, 'Software', 'HKEY_LOCAL_MACHINE\SOFTWARE'),
                                (4, 3, 'Qv3820', 'HKEY_LOCAL_MACHINE\SOFTWARE\QV3820');
        INSERT INTO vals VALUES (4, 'FLAG', 'Flag', 1, CAST('1' || char(0) AS BLOB));
        PRAGMA user_version = 1;
    )sql";
    ASSERT_EQ(sqlite3_exec(db, first, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the registry opens the file, so that this connection holds nothing in it.
    sqlite3_close(db);

    Key key;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "software\\QV3820", &key), ERROR_SUCCESS);
    LONG status = 0;
    // The length 2 takes in the literal's own closing zero, which matches the two bytes inserted
    // above.
    EXPECT_EQ(GetData(key, "flag", &status), std::string("1", 2));
    EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE), std::vector<std::string>{"Software"}) << "the spelling stays";
    Key child;
    // Adds a key below one that was carried over, so the parents have to be found again after the
    // move and not only the values read.
    EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\QV3820\\VOLT", &child), ERROR_SUCCESS);
}

TEST_F(RegistryApi, SubkeysEnumerateSortedWithoutRegardToCase) {
    Key parent;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "P", &parent), ERROR_SUCCESS);
    // Created out of order and in mixed case, so that neither the order of creation nor a plain
    // byte comparison gives the expected list.
    for (const char* name : {"b", "A", "C", "a1", "_x", "B0"}) {
        Key child;
        ASSERT_EQ(CreateKey(parent, name, &child), ERROR_SUCCESS);
    }
    Key grandchild;
    // A key two levels down must not appear in the list of its grandparent.
    ASSERT_EQ(CreateKey(parent, "A\\deeper", &grandchild), ERROR_SUCCESS);
    // "_x" comes last because names compare in upper case: the underscore is 0x5F, after "C" at
    // 0x43. In lower case it would come before the letters.
    EXPECT_EQ(SubKeys(parent), (std::vector<std::string>{"A", "a1", "b", "B0", "C", "_x"}));

    char small[2];
    DWORD size = sizeof small;
    // Index 1 is "a1" in the sorted list, and a room of 2 has no place for its zero.
    EXPECT_EQ(RegEnumKeyEx(parent, 1, small, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA)
        << "\"a1\" needs three characters with its zero";
}

TEST_F(RegistryApi, EnumValueReportsNamesTypesAndData) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "T", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Second", "22"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "First", "1"), ERROR_SUCCESS);
    char name[16];
    DWORD nameSize = sizeof name;
    DWORD type = 0;
    // One byte short: "22" with its zero takes 3, which is what dataSize must report.
    BYTE data[2];
    DWORD dataSize = sizeof data;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 3u);
    BYTE room[8];
    dataSize = sizeof room;
    // Both sizes are set again, because the failed call may have changed them.
    nameSize = sizeof name;
    ASSERT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, &type, room, &dataSize), ERROR_SUCCESS);
    EXPECT_EQ(std::string(name, nameSize), "Second");
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(room), dataSize), std::string("22\0", 3));
    nameSize = sizeof name;
    // There are two values, at 0 and 1, so index 2 is the first one past the end.
    EXPECT_EQ(RegEnumValue(key, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

// An enumeration answers from one read of the key, yet every call sees what is committed when it
// is made: another connection's change (another thread's), this thread's own, not a write scope
// that was rolled back; inside a read scope one snapshot throughout.
TEST_F(RegistryApi, EnumerationSeesEveryChangeBetweenItsCalls) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "E", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "a", "1"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "b", "2"), ERROR_SUCCESS);
    // The thread is joined at once, so its change is complete when this returns. A failed ASSERT
    // inside it ends only the lambda of that thread.
    auto otherConnection = [](auto change) { std::thread(change).join(); };
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"a", "b"}));
    char name[16];
    // Gives the name at one index, or the status as text, so that a place past the end can be
    // compared like a name.
    auto nameAt = [&](DWORD index) {
        DWORD size = sizeof name;
        const LONG status = RegEnumValue(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        return status == ERROR_SUCCESS ? std::string(name, size) : "status " + std::to_string(status);
    };
    // Asks for index 0 before the delete, so the same question afterwards shows whether an earlier
    // read is being reused wrongly.
    EXPECT_EQ(nameAt(0), "a");
    otherConnection([] {
        Key same;
        ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "E", &same, KEY_ALL_ACCESS), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValue(same, "a"), ERROR_SUCCESS);
    });
    // With "a" gone, "b" moves up from index 1 to 0.
    EXPECT_EQ(nameAt(0), "b") << "another connection's delete";
    ASSERT_EQ(SetText(key, "c", "3"), ERROR_SUCCESS);
    EXPECT_EQ(nameAt(1), "c") << "this thread's write";
    {
        // The scope is left without a commit, so "d" is visible at index 2 inside it and gone
        // after it.
        qv::RegistryWriteScope scope;
        ASSERT_EQ(SetText(key, "d", "4"), ERROR_SUCCESS);
        EXPECT_EQ(nameAt(2), "d") << "a write of the scope, inside it";
    } // not committed
    EXPECT_EQ(nameAt(2), "status " + std::to_string(ERROR_NO_MORE_ITEMS)) << "a scope rolled back";
    {
        qv::RegistryReadScope snapshot;
        // Reads once before the other thread writes, so the snapshot is certain to be older than
        // "e".
        EXPECT_EQ(nameAt(0), "b");
        otherConnection([] {
            Key same;
            ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "E", &same, KEY_ALL_ACCESS), ERROR_SUCCESS);
            // This write has to succeed while the reading scope is still open on the first thread.
            ASSERT_EQ(SetText(same, "e", "5"), ERROR_SUCCESS);
        });
        EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"b", "c"})) << "the scope's snapshot";
    }
    // Once the scope has ended the same call sees "e", in last place because it was set last.
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"b", "c", "e"}));

    Key child;
    ASSERT_EQ(CreateKey(key, "x", &child), ERROR_SUCCESS);
    EXPECT_EQ(SubKeys(key), (std::vector<std::string>{"x"}));
    otherConnection([] {
        Key added;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "E\\w", &added), ERROR_SUCCESS);
    });
    // Subkeys follow the same rule as values, but "w" goes before "x" because keys are sorted.
    EXPECT_EQ(SubKeys(key), (std::vector<std::string>{"w", "x"}));
}

TEST_F(RegistryApi, QueryInfoCountsSubkeysAndValues) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "T", &key), ERROR_SUCCESS);
    for (const char* name : {"one", "three"}) {
        Key child;
        ASSERT_EQ(CreateKey(key, name, &child), ERROR_SUCCESS);
    }
    ASSERT_EQ(SetText(key, "Name", "abcdefg"), ERROR_SUCCESS);
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                              &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    // The longest subkey name is "three", 5 characters; name lengths leave out the closing zero.
    EXPECT_EQ(maxSubKey, 5u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxName, 4u);
    // Data are counted in bytes as stored, so "abcdefg" counts 8 with its zero.
    EXPECT_EQ(maxData, 8u);
}

TEST_F(RegistryApi, DeleteKeyRefusesAKeyWithSubkeys) {
    Key leaf;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "A\\B", &leaf), ERROR_SUCCESS);
    // The refusal must leave both keys in place, as the next two deletes, from the bottom up, rely
    // on them.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "a\\b"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "A"), ERROR_SUCCESS);
    Key gone;
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "A", &gone), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApi, DeleteTreeTakesOnlyThatBranch) {
    // Siblings whose names begin like the branch must survive.
    for (const char* path : {"X\\ab", "X\\ab\\c", "X\\ab\\c\\d", "X\\abc", "X\\ab d", "X\\ab]"}) {
        Key key;
        ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, path, &key), ERROR_SUCCESS);
        // Each key stores its own path, so a survivor can be checked for its own data further
        // down.
        ASSERT_EQ(SetText(key, "V", path), ERROR_SUCCESS);
    }
    // A comparison of the first characters alone would also take "abc", "ab d" and "ab]". The
    // space sorts before the backslash and "]" directly after it, so they lie close on both sides
    // of the branch.
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "x\\AB"), ERROR_SUCCESS);
    Key x;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "X", &x, KEY_ALL_ACCESS), ERROR_SUCCESS);
    // Upper case decides here too: "C" is 0x43 and "]" is 0x5D, so "abc" comes before "ab]".
    EXPECT_EQ(SubKeys(x), (std::vector<std::string>{"ab d", "abc", "ab]"}));
    for (const char* path : {"X\\abc", "X\\ab d", "X\\ab]"}) {
        Key key;
        ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, path, &key), ERROR_SUCCESS);
        LONG status = 0;
        EXPECT_EQ(GetData(key, "V", &status), std::string(path) + '\0');
    }
    // Deleting a branch that is already gone is reported, not passed over.
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "X\\ab"), ERROR_FILE_NOT_FOUND);

    // Without a subkey: everything below the key goes, the key stays.
    ASSERT_EQ(SetText(x, "Own", "1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(x, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(SubKeys(x).empty());
    EXPECT_TRUE(ValueNames(x).empty());
    Key still;
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "X", &still), ERROR_SUCCESS);
}

TEST_F(RegistryApi, HandlesKeepTheirRights) {
    Key created;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "T", &created), ERROR_SUCCESS);
    Key readOnly;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "T", &readOnly, KEY_READ), ERROR_SUCCESS);
    EXPECT_EQ(SetText(readOnly, "V", "1"), ERROR_ACCESS_DENIED);
    // No value "V" exists yet, and still the answer is not ERROR_FILE_NOT_FOUND: the rights are
    // checked before the value is looked up.
    EXPECT_EQ(RegDeleteValue(readOnly, "V"), ERROR_ACCESS_DENIED);
    Key child;
    EXPECT_EQ(CreateKey(readOnly, "Child", &child), ERROR_ACCESS_DENIED);

    Key writeOnly;
    // Writing does not bring reading with it: this handle may set "V" but is refused when it asks
    // for the same value.
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "T", &writeOnly, KEY_WRITE), ERROR_SUCCESS);
    EXPECT_EQ(SetText(writeOnly, "V", "1"), ERROR_SUCCESS);
    LONG status = 0;
    GetData(writeOnly, "V", &status);
    EXPECT_EQ(status, ERROR_ACCESS_DENIED);
}

TEST_F(RegistryApi, ClosedAndUnknownHandlesAreRefused) {
    // A plain handle and not a Key, since the test closes it by hand and goes on using the closed
    // value.
    HKEY handle = 0;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, "T", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(handle), ERROR_SUCCESS);
    // A closed handle counts as unknown, so a second close is refused like any other use.
    EXPECT_EQ(RegCloseKey(handle), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetText(handle, "V", "1"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetText(0, "V", "1"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS) << "the roots need no closing";
}

TEST_F(RegistryApi, AKeyDeletedUnderAnOpenHandle) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "T\\Gone", &key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "V", "1"), ERROR_SUCCESS);
    // Removes the parent and with it the key that the open handle stands for.
    ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "T"), ERROR_SUCCESS);
    LONG status = 0;
    GetData(key, "V", &status);
    // The handle itself is still known, so the status differs from the ERROR_INVALID_HANDLE of a
    // closed one.
    EXPECT_EQ(status, ERROR_KEY_DELETED);
    EXPECT_EQ(SetText(key, "V", "2"), ERROR_KEY_DELETED);
    Key child;
    // Creating normally makes missing parents, but below a deleted key it must not bring the
    // branch back.
    EXPECT_EQ(CreateKey(key, "Child", &child), ERROR_KEY_DELETED);
    Key reopened;
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "T\\Gone", &reopened), ERROR_FILE_NOT_FOUND)
        << "nothing was recreated";
}

TEST_F(RegistryApi, EachStateFolderHasItsOwnStore) {
    Key key;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "OnlyHere", &key), ERROR_SUCCESS);
    {
        // While this object lives its folder is the one in use, so the same thread must stop
        // answering from the first store.
        qv::test::TempStateDir other;
        Key elsewhere;
        EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "OnlyHere", &elsewhere), ERROR_FILE_NOT_FOUND);
    }
    Key back;
    // After the block the first folder is in use again, and its store still has the key.
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "OnlyHere", &back), ERROR_SUCCESS);
}

} // namespace
