#include "tools/qvreg/Commands.h"

#include "platform/OneLine.h"
#include "platform/RegistryLimits.h"

#include <cstring>
#include <vector>

namespace qvreg {
namespace {

// An open key, closed when the object goes.
class OpenedKey {
public:
    // Runs on every early return, which is why the commands can return straight from a failed
    // call.
    ~OpenedKey() {
        if (m_handle)
            RegCloseKey(m_handle);
    }
    // Use one object for one Open or Create: a second call would overwrite the handle without
    // closing the first.
    LONG Open(const KeyName& key, REGSAM access) {
        return RegOpenKeyEx(key.root, key.sub.c_str(), 0, access, &m_handle);
    }
    // Opens the key if it exists and creates it otherwise, so callers need not check first.
    LONG Create(const KeyName& key) {
        return RegCreateKeyEx(key.root, key.sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &m_handle, nullptr);
    }
    // The handle stays owned by this object; use it only while the object lives and do not close
    // it.
    HKEY get() const { return m_handle; }

private:
    // Zero means nothing is open, and the destructor then closes nothing.
    HKEY m_handle = 0;
};

// Appended to the reason a name was refused, so the user learns how to get the export through.
constexpr const char* unexportable = " (a settings file cannot carry it; rename or delete it first)";

// Prints the message and picks the exit code: a missing key or value gives 2, any other status
// gives 1. Call it only with a failed status, since ERROR_SUCCESS would also come out as 1.
int Fail(const std::string& what, LONG status) {
    std::fprintf(stderr, "qvreg: %s: %s\n", qv::OneLine(what).c_str(), StatusText(status).c_str());
    return status == ERROR_FILE_NOT_FOUND ? kExitNotFound : kExitFailure;
}

// Values of an open key in store order; false with the status on failure.
LONG ReadValues(HKEY key, std::vector<Value>* values) {
    DWORD count = 0, maxName = 0, maxData = 0;
    LONG status = RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName,
                                  &maxData, nullptr, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    std::vector<char> name(maxName + 1);
    std::string data;
    values->reserve(values->size() + count);
    for (DWORD i = 0; i < count; ++i) {
        data.resize(maxData);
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

// Subkey names in store order, each whatever its length.
LONG ReadSubKeys(HKEY key, std::vector<std::string>* names) {
    DWORD longest = 0;
    LONG status = RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, &longest, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr);
    // One more than the longest name, for the terminating zero. If the query failed, the loop
    // below is skipped and its status is returned.
    std::vector<char> name(longest + 1);
    // Runs until the store reports the end and does not rely on a count.
    for (DWORD i = 0; status == ERROR_SUCCESS; ++i) {
        DWORD size = static_cast<DWORD>(name.size());
        status = RegEnumKeyEx(key, i, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) { // a longer name was added meanwhile
            name.resize(name.size() * 2);
            status = ERROR_SUCCESS;
            // Undoes the coming ++i so the same index is read again with the bigger buffer. At
            // index 0 the unsigned value wraps round and the increment brings it back to 0.
            --i;
            continue;
        }
        if (status == ERROR_SUCCESS)
            names->emplace_back(name.data(), size);
    }
    // Running out of subkeys is how the loop ends normally, so it becomes success.
    return status == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : status;
}

// One section per key, the key's own values first, then its subkeys in their order.
Outcome ExportTree(const KeyName& key, HKEY handle, bool sectionEvenIfEmpty, std::string* text) {
    // Both lists are read in full before anything is added to the text or a child is opened. On
    // failure the text may already hold earlier sections, so callers must drop it.
    std::vector<Value> values;
    std::vector<std::string> subKeys;
    LONG status = ReadValues(handle, &values);
    if (status == ERROR_SUCCESS)
        status = ReadSubKeys(handle, &subKeys);
    if (status != ERROR_SUCCESS)
        return {status, 0, qv::OneLine(FullName(key)) + ": " + StatusText(status)};
    // Checked even when no section will be written for this key.
    if (std::string why = qv::KeyPathProblem(key.sub); !why.empty())
        return {ERROR_INVALID_PARAMETER, 0, qv::OneLine(FullName(key)) + ": " + why + unexportable};
    // A key without values still needs its section, or an import would not create it again. Only a
    // root passes false here, as it needs no creating.
    if (sectionEvenIfEmpty || !values.empty()) {
        *text += "[" + FullName(key) + "]\n";
        for (const Value& value : values) {
            if (std::string why = qv::ValueNameProblem(value.name); !why.empty())
                return {ERROR_INVALID_PARAMETER, 0,
                        qv::OneLine(FullName(key)) + " " + qv::OneLine(Quote(value.name)) + ": " + why +
                            unexportable};
            *text += FormatValue(value) + "\n";
        }
        *text += "\n";
    }
    for (const std::string& name : subKeys) {
        // Below a root the name stands alone, as a leading backslash would not be a valid path:
        // "A" under the root, then "A\B" under "A".
        const KeyName child{key.root, key.sub.empty() ? name : key.sub + "\\" + name};
        OpenedKey opened;
        status = opened.Open(child, KEY_READ);
        if (status != ERROR_SUCCESS)
            return {status, 0, qv::OneLine(FullName(child)) + ": " + StatusText(status)};
        // The parent's handle stays open during the recursion, so one handle is held for each
        // level of depth.
        if (Outcome outcome = ExportTree(child, opened.get(), true, text); outcome.status != ERROR_SUCCESS)
            return outcome;
    }
    return {};
}

// For reading by people or scripts, not for import: the type is not shown, and a dword is decimal
// here but hexadecimal in a settings file.
std::string PrintableData(const Value& value) {
    // Stored text need not end in a zero, so the search for one is bounded by the data size.
    if (value.type == REG_SZ)
        return std::string(value.data.c_str(), strnlen(value.data.data(), value.data.size()));
    // A dword of any other size falls through to the hex form, so its bytes are still shown.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD number;
        std::memcpy(&number, value.data.data(), 4);
        return std::to_string(number);
    }
    std::string hex;
    for (size_t i = 0; i < value.data.size(); ++i) {
        char byte[4];
        // The comma goes before every byte but the first: bytes 1 and 255 print as "01,ff".
        std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", static_cast<unsigned char>(value.data[i]));
        hex += byte;
    }
    return hex;
}

} // namespace

// A status without a text of its own is given by number, so no failure goes unexplained.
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
    // Declared before the key, so it is destroyed after the key is closed. It spans both reads
    // below, the size and then the data.
    qv::RegistryReadScope snapshot;
    OpenedKey opened;
    if (LONG status = opened.Open(key, KEY_READ); status != ERROR_SUCCESS)
        return Fail(FullName(key), status);
    Value value{name, REG_NONE, {}};
    DWORD size = 0;
    // With no buffer this call only reports the type and size. The second call fetches the data,
    // and the size it returns is the one kept.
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

// Everything is read before the first line is printed, so a failed read leaves out empty.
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
    // Both names are checked before Create, so a refused value name does not leave a new empty key
    // behind.
    for (const std::string& why : {qv::KeyPathProblem(key.sub), qv::ValueNameProblem(value.name)}) {
        if (!why.empty()) {
            std::fprintf(stderr, "qvreg: %s %s: %s; nothing was written\n",
                         qv::OneLine(FullName(key)).c_str(), qv::OneLine(Quote(value.name)).c_str(),
                         why.c_str());
            return kExitFailure;
        }
    }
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
    // Opened, not created: deleting from a missing key reports not found and leaves the store as
    // it was.
    LONG status = opened.Open(key, KEY_ALL_ACCESS);
    if (status == ERROR_SUCCESS)
        status = RegDeleteValue(opened.get(), name.c_str());
    return status == ERROR_SUCCESS ? kExitOk : Fail(FullName(key) + " " + Quote(name), status);
}

// Removes the key with everything below it. Unlike a [-key] section in an import, a missing key is
// reported as not found.
int DeleteKey(const KeyName& key) {
    const LONG status = RegDeleteTree(key.root, key.sub.c_str());
    return status == ERROR_SUCCESS ? kExitOk : Fail(FullName(key), status);
}

Outcome ExportSettings(const KeyName* key, std::string* text) {
    qv::RegistryReadScope snapshot;
    *text = "REGEDIT4\n\n";
    // Both roots have an empty path, which later tells ExportTree to leave out their sections when
    // they hold no values.
    const KeyName roots[] = {{HKEY_LOCAL_MACHINE, ""}, {HKEY_CURRENT_USER, ""}};
    std::vector<KeyName> tops =
        key ? std::vector<KeyName>{*key} : std::vector<KeyName>(std::begin(roots), std::end(roots));
    for (const KeyName& top : tops) {
        OpenedKey opened;
        const LONG status = opened.Open(top, KEY_READ);
        // Only the export of both roots skips a missing one; a key the user named must exist.
        if (status == ERROR_FILE_NOT_FOUND && !key)
            continue; // no store yet: nothing to export
        if (status != ERROR_SUCCESS)
            return {status, 0, qv::OneLine(FullName(top)) + ": " + StatusText(status)};
        if (Outcome outcome = ExportTree(top, opened.get(), !top.sub.empty(), text);
            outcome.status != ERROR_SUCCESS)
            return outcome;
    }
    return {};
}

// Nothing is written to out until the whole export has succeeded, so a failure never leaves half a
// file there.
int Export(const KeyName* key, FILE* out) {
    std::string text;
    const Outcome outcome = ExportSettings(key, &text);
    if (outcome.status != ERROR_SUCCESS) {
        std::fprintf(stderr, "qvreg: %s\n", outcome.message.c_str());
        return outcome.status == ERROR_FILE_NOT_FOUND ? kExitNotFound : kExitFailure;
    }
    std::fputs(text.c_str(), out);
    return kExitOk;
}

Outcome ImportSettings(std::string_view text) {
    std::vector<Operation> operations;
    ParseError error;
    // The whole file is parsed before the transaction starts, so a syntax error on its last line
    // costs no store access.
    if (!ParseSettingsFile(text, &operations, &error))
        return {ERROR_INVALID_PARAMETER, error.line, error.message};
    // Each return before Commit leaves the transaction uncommitted; keep Commit as the last step.
    qv::RegistryWriteScope transaction;
    for (const Operation& op : operations) {
        LONG status = ERROR_SUCCESS;
        // Made anew for each operation, so every key is closed before the next operation and
        // before Commit.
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
            // Opens the key its section has already created, or creates it, so the operation does
            // not depend on an earlier one.
            status = opened.Create(op.key);
            if (status == ERROR_SUCCESS)
                status = RegSetValueEx(opened.get(), op.value.name.c_str(), 0, op.value.type,
                                       reinterpret_cast<const BYTE*>(op.value.data.data()),
                                       static_cast<DWORD>(op.value.data.size()));
            break;
        case Operation::DeleteValue:
            // Opened without creating, so removing a value from a missing key counts as done and
            // adds no empty key.
            status = opened.Open(op.key, KEY_ALL_ACCESS);
            if (status == ERROR_SUCCESS)
                status = RegDeleteValue(opened.get(), op.value.name.c_str());
            if (status == ERROR_FILE_NOT_FOUND)
                status = ERROR_SUCCESS; // already gone
            break;
        }
        if (status != ERROR_SUCCESS)
            return {status, op.line, qv::OneLine(FullName(op.key)) + ": " + StatusText(status)};
    }
    if (const LONG status = transaction.Commit(); status != ERROR_SUCCESS)
        return {status, 0, StatusText(status)};
    return {};
}

int Import(std::string_view text, const std::string& source) {
    const Outcome outcome = ImportSettings(text);
    if (outcome.status == ERROR_SUCCESS)
        return kExitOk;
    const std::string where = outcome.line ? source + ":" + std::to_string(outcome.line) : source;
    std::fprintf(stderr, "qvreg: %s: %s; nothing was imported\n", where.c_str(), outcome.message.c_str());
    return kExitFailure;
}

} // namespace qvreg
