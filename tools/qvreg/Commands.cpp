#include "tools/qvreg/Commands.h"

#include "core/CQV_Registry.h"
#include "core/RegistryLayout.h"

#include <cstring>
#include <vector>

namespace qvreg {
namespace {

// An open key, closed when the object goes.
class OpenedKey {
public:
    ~OpenedKey() {
        if (m_handle)
            RegCloseKey(m_handle);
    }
    LONG Open(const KeyName& key, REGSAM access) {
        return RegOpenKeyEx(key.root, key.sub.c_str(), 0, access, &m_handle);
    }
    LONG Create(const KeyName& key) {
        return RegCreateKeyEx(key.root, key.sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &m_handle, nullptr);
    }
    HKEY get() const { return m_handle; }

private:
    HKEY m_handle = 0;
};

int Fail(const std::string& what, LONG status) {
    std::fprintf(stderr, "qvreg: %s: %s\n", what.c_str(), StatusText(status).c_str());
    return status == ERROR_FILE_NOT_FOUND ? kExitNotFound : kExitFailure;
}

// Values of an open key in store order; false with the status on failure.
LONG ReadValues(HKEY key, std::vector<Value>* values) {
    DWORD count = 0, maxName = 0, maxData = 0;
    LONG status = RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName,
                                  &maxData, nullptr, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    for (DWORD i = 0; i < count; ++i) {
        std::vector<char> name(maxName + 1);
        std::string data(maxData, '\0');
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        status = RegEnumValue(key, i, name.data(), &nameSize, nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (status != ERROR_SUCCESS)
            return status;
        data.resize(dataSize);
        values->push_back({std::string(name.data(), nameSize), type, data});
    }
    return ERROR_SUCCESS;
}

LONG ReadSubKeys(HKEY key, std::vector<std::string>* names) {
    for (DWORD i = 0;; ++i) {
        char name[512];
        DWORD size = sizeof name;
        const LONG status = RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (status != ERROR_SUCCESS)
            return status;
        names->emplace_back(name, size);
    }
}

// One section per key, the key's own values first, then its subkeys in their order.
LONG ExportTree(const KeyName& key, HKEY handle, bool sectionEvenIfEmpty, std::string* text) {
    std::vector<Value> values;
    std::vector<std::string> subKeys;
    LONG status = ReadValues(handle, &values);
    if (status == ERROR_SUCCESS)
        status = ReadSubKeys(handle, &subKeys);
    if (status != ERROR_SUCCESS)
        return status;
    if (sectionEvenIfEmpty || !values.empty()) {
        *text += "[" + FullName(key) + "]\n";
        for (const Value& value : values)
            *text += FormatValue(value) + "\n";
        *text += "\n";
    }
    for (const std::string& name : subKeys) {
        const KeyName child{key.root, key.sub.empty() ? name : key.sub + "\\" + name};
        OpenedKey opened;
        status = opened.Open(child, KEY_READ);
        if (status == ERROR_SUCCESS)
            status = ExportTree(child, opened.get(), true, text);
        if (status != ERROR_SUCCESS)
            return status;
    }
    return ERROR_SUCCESS;
}

std::string PrintableData(const Value& value) {
    if (value.type == REG_SZ)
        return std::string(value.data.c_str(), strnlen(value.data.data(), value.data.size()));
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number;
        std::memcpy(&number, value.data.data(), 4);
        return std::to_string(number);
    }
    std::string hex;
    for (size_t i = 0; i < value.data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", static_cast<unsigned char>(value.data[i]));
        hex += byte;
    }
    return hex;
}

} // namespace

std::string StatusText(LONG status) {
    switch (status) {
    case ERROR_FILE_NOT_FOUND:
        return "not found";
    case ERROR_ACCESS_DENIED:
        return "access denied (the settings store cannot be written)";
    case ERROR_REGISTRY_IO_FAILED:
        return "the settings store failed (damaged or full)";
    case ERROR_KEY_DELETED:
        return "the key was deleted meanwhile";
    default:
        return "status " + std::to_string(status);
    }
}

int QueryValue(const KeyName& key, const std::string& name, FILE* out) {
    qv::RegistryReadScope snapshot;
    OpenedKey opened;
    if (LONG status = opened.Open(key, KEY_READ); status != ERROR_SUCCESS)
        return Fail(FullName(key), status);
    Value value{name, REG_NONE, {}};
    DWORD size = 0;
    LONG status = RegQueryValueEx(opened.get(), name.c_str(), nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.data.resize(size);
        status = RegQueryValueEx(opened.get(), name.c_str(), nullptr, &value.type,
                                 reinterpret_cast<BYTE*>(value.data.data()), &size);
        value.data.resize(size);
    }
    if (status != ERROR_SUCCESS)
        return Fail(FullName(key) + " " + Quote(name), status);
    std::fprintf(out, "%s\n", PrintableData(value).c_str());
    return kExitOk;
}

int QueryKey(const KeyName& key, FILE* out) {
    qv::RegistryReadScope snapshot;
    OpenedKey opened;
    if (LONG status = opened.Open(key, KEY_READ); status != ERROR_SUCCESS)
        return Fail(FullName(key), status);
    std::vector<Value> values;
    std::vector<std::string> subKeys;
    LONG status = ReadValues(opened.get(), &values);
    if (status == ERROR_SUCCESS)
        status = ReadSubKeys(opened.get(), &subKeys);
    if (status != ERROR_SUCCESS)
        return Fail(FullName(key), status);
    for (const Value& value : values)
        std::fprintf(out, "%s\n", FormatValue(value).c_str());
    for (const std::string& name : subKeys)
        std::fprintf(out, "[%s\\%s]\n", FullName(key).c_str(), name.c_str());
    return kExitOk;
}

int SetValue(const KeyName& key, const Value& value) {
    OpenedKey opened;
    LONG status = opened.Create(key);
    if (status == ERROR_SUCCESS)
        status = RegSetValueEx(opened.get(), value.name.c_str(), 0, value.type,
                               reinterpret_cast<const BYTE*>(value.data.data()),
                               static_cast<DWORD>(value.data.size()));
    return status == ERROR_SUCCESS ? kExitOk : Fail(FullName(key) + " " + Quote(value.name), status);
}

int DeleteValue(const KeyName& key, const std::string& name) {
    OpenedKey opened;
    LONG status = opened.Open(key, KEY_ALL_ACCESS);
    if (status == ERROR_SUCCESS)
        status = RegDeleteValue(opened.get(), name.c_str());
    return status == ERROR_SUCCESS ? kExitOk : Fail(FullName(key) + " " + Quote(name), status);
}

int DeleteKey(const KeyName& key) {
    const LONG status = RegDeleteTree(key.root, key.sub.c_str());
    return status == ERROR_SUCCESS ? kExitOk : Fail(FullName(key), status);
}

int Export(const KeyName* key, FILE* out) {
    qv::RegistryReadScope snapshot;
    std::string text = "REGEDIT4\n\n";
    const KeyName roots[] = {{HKEY_LOCAL_MACHINE, ""}, {HKEY_CURRENT_USER, ""}};
    std::vector<KeyName> tops =
        key ? std::vector<KeyName>{*key} : std::vector<KeyName>(std::begin(roots), std::end(roots));
    for (const KeyName& top : tops) {
        OpenedKey opened;
        LONG status = opened.Open(top, KEY_READ);
        if (status == ERROR_SUCCESS)
            status = ExportTree(top, opened.get(), !top.sub.empty(), &text);
        if (status == ERROR_FILE_NOT_FOUND && !key)
            continue; // no store yet: nothing to export
        if (status != ERROR_SUCCESS)
            return Fail(FullName(top), status);
    }
    std::fputs(text.c_str(), out);
    return std::fflush(out) == 0 ? kExitOk : kExitFailure;
}

int Import(const std::string& text, const std::string& source) {
    std::vector<Operation> operations;
    ParseError error;
    if (!ParseSettingsFile(text, &operations, &error)) {
        std::fprintf(stderr, "qvreg: %s:%d: %s; nothing was imported\n", source.c_str(), error.line,
                     error.message.c_str());
        return kExitFailure;
    }
    qv::RegistryWriteScope transaction;
    for (const Operation& op : operations) {
        LONG status = ERROR_SUCCESS;
        OpenedKey opened;
        switch (op.kind) {
        case Operation::CreateKey:
            status = opened.Create(op.key);
            break;
        case Operation::DeleteKey:
            status = RegDeleteTree(op.key.root, op.key.sub.c_str());
            if (status == ERROR_FILE_NOT_FOUND)
                status = ERROR_SUCCESS; // already gone
            break;
        case Operation::SetValue:
            status = opened.Create(op.key);
            if (status == ERROR_SUCCESS)
                status = RegSetValueEx(opened.get(), op.value.name.c_str(), 0, op.value.type,
                                       reinterpret_cast<const BYTE*>(op.value.data.data()),
                                       static_cast<DWORD>(op.value.data.size()));
            break;
        case Operation::DeleteValue:
            status = opened.Open(op.key, KEY_ALL_ACCESS);
            if (status == ERROR_SUCCESS)
                status = RegDeleteValue(opened.get(), op.value.name.c_str());
            if (status == ERROR_FILE_NOT_FOUND)
                status = ERROR_SUCCESS; // already gone
            break;
        }
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "qvreg: %s:%d: %s: %s; nothing was imported\n", source.c_str(), op.line,
                         FullName(op.key).c_str(), StatusText(status).c_str());
            return kExitFailure;
        }
    }
    if (const LONG status = transaction.Commit(); status != ERROR_SUCCESS) {
        std::fprintf(stderr, "qvreg: %s: %s; nothing was imported\n", source.c_str(),
                     StatusText(status).c_str());
        return kExitFailure;
    }
    return kExitOk;
}

int Defaults() {
    CQV_Registry().CreateDefaultReg();
    // The walk reports nothing itself: say here when settings could not be written.
    int missing = 0;
    for (const qv::RegistryKeySpec& key : qv::RegistryLayout()) {
        CQV_Registry reg(key.key);
        for (const qv::RegistryValueSpec& value : key.values) {
            reg.m_strValueName = value.name;
            if (value.defaultText && reg.Read() != ERROR_SUCCESS)
                ++missing;
        }
    }
    if (missing == 0)
        return kExitOk;
    std::fprintf(stderr, "qvreg: %d settings are still missing: the settings store cannot be written\n",
                 missing);
    return kExitFailure;
}

} // namespace qvreg
