#pragma once
// A fresh settings store per test, with raw access to it below HKEY_LOCAL_MACHINE
// "SOFTWARE\QV3820" that does not go through CQV_Registry.
#include "platform/Registry.h"
#include "tests/platform/registry/RegistryTestUtil.h"
#include "tests/support/TempStateDir.h"

#include <string>
#include <vector>

namespace qv::test {

class SettingsTest : public StateDirTest {
protected:
    static std::string Path(const std::string& key) { return "SOFTWARE\\QV3820\\" + key; }

    // Stores bytes as they are (no zero added).
    static void PutRaw(const std::string& key, const char* name, const std::string& data, DWORD type = REG_SZ,
                       HKEY root = HKEY_LOCAL_MACHINE) {
        Key k;
        ASSERT_EQ(CreateKey(root, key.c_str(), &k), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(k, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    // Stores a setting's text with its zero, as the programs do.
    static void Put(const std::string& key, const char* name, const std::string& text) {
        PutRaw(Path(key), name, text + '\0');
    }
    static void Remove(const std::string& key, const char* name) {
        Key k;
        ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, Path(key).c_str(), &k, KEY_ALL_ACCESS), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValue(k, name), ERROR_SUCCESS);
    }
    static bool KeyExists(const std::string& key) {
        Key k;
        return OpenKey(HKEY_LOCAL_MACHINE, Path(key).c_str(), &k) == ERROR_SUCCESS;
    }
    // The stored text (up to its zero), or "<status>" when it cannot be read.
    static std::string Get(const std::string& key, const char* name) {
        Key k;
        LONG status = OpenKey(HKEY_LOCAL_MACHINE, Path(key).c_str(), &k);
        std::string data;
        if (status == ERROR_SUCCESS)
            data = GetData(k, name, &status);
        if (status != ERROR_SUCCESS)
            return "<" + std::to_string(status) + ">";
        return std::string(data.c_str());
    }
    // Names of the values of a key, in store order.
    static std::vector<std::string> Names(const std::string& key) {
        std::vector<std::string> names;
        Key k;
        if (OpenKey(HKEY_LOCAL_MACHINE, Path(key).c_str(), &k) != ERROR_SUCCESS)
            return names;
        for (DWORD i = 0;; ++i) {
            char name[256];
            DWORD size = sizeof name;
            if (RegEnumValue(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name, size);
        }
        return names;
    }
};

} // namespace qv::test
