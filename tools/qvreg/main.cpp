// qvreg: the settings store from the shell. Query, set and delete keys and values, export and
// import settings files (REGEDIT4 text), and write the default settings.
#include "platform/StateDir.h"
#include "platform/StoreWait.h"
#include "tools/common/InputFile.h"
#include "tools/common/ToolMain.h"
#include "tools/qvreg/Commands.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// A settings file is a few kilobytes; anything near this is not one.
constexpr std::size_t kMaxSettingsFile = 64u << 20;

// Printed on standard output by the help command and on standard error by Usage. It is a raw
// string literal, so the backslashes in key paths stand as typed and need no doubling.
constexpr const char* kUsage = R"(usage: qvreg COMMAND ...
  query KEYPATH [VALUE]          print one value, or every value and subkey of a key
  set KEYPATH VALUE TEXT         store TEXT as a string value (REG_SZ)
  set --binary KEYPATH VALUE HEX store bytes (REG_BINARY), HEX as 00,01,ff or 0001ff
  set --dword KEYPATH VALUE N    store a number (REG_DWORD), decimal or 0x hexadecimal
  delete KEYPATH [VALUE]         delete a value, or a key with everything below it
  export [KEYPATH]               print a settings file (REGEDIT4) of a key, or of everything
  import FILE                    apply a settings file, all or nothing (FILE - reads standard input)
  defaults                       write every missing setting with its default
  --help                         this text

KEYPATH: a root and the path below it, as HKEY_LOCAL_MACHINE\SOFTWARE\QV3820\VOLT
(HKLM and HKCU are short for the roots). An empty VALUE ("") names the unnamed value.
query prints a text up to its zero, a dword in decimal and other data as hex bytes.
The store is registry.db in the state folder (QV_STATE_DIR).
Exit status: 0 done, 2 the key or value does not exist, 1 usage error, malformed file or a
store that cannot be written.
)";

// Names the problem before the command summary and returns the failure status, so that a caller
// can report and leave in one return statement.
int Usage(const std::string& problem) {
    std::cerr << "qvreg: " << problem << "\n" << kUsage;
    return qvreg::kExitFailure;
}

// Fills root and path from the text; false means the root was not recognized, which the callers
// report with the text as typed.
bool Key(const std::string& text, qvreg::KeyName* key) {
    return qvreg::ParseKeyName(text, key);
}

// Builds the complete value before anything reaches the store, so a malformed argument changes
// nothing. The arguments come by value because the option is taken off the front.
int Set(std::vector<std::string> args) {
    std::string kind = "--text";
    // The option is looked for in the first place alone. A TEXT such as --abc in the last place is
    // therefore stored as it stands.
    if (!args.empty() && args[0].rfind("--", 0) == 0) {
        kind = args[0];
        args.erase(args.begin());
    }
    // Counted after the option is gone, so the same three positions hold for texts, bytes and
    // numbers.
    if (args.size() != 3)
        return Usage("set needs KEYPATH VALUE DATA");
    qvreg::KeyName key;
    if (!Key(args[0], &key))
        return Usage("unknown root in " + args[0]);
    qvreg::Value value{args[1], REG_SZ, {}};
    if (kind == "--text") {
        // A string value is stored with its terminating zero: the text 24V becomes four bytes.
        // Binary data gets no such zero.
        value.data = args[2] + '\0';
    } else if (kind == "--binary") {
        value.type = REG_BINARY;
        if (!qvreg::ParseHexBytes(args[2], &value.data))
            return Usage("malformed hex bytes: " + args[2]);
    } else if (kind == "--dword") {
        DWORD dword = 0;
        if (!qvreg::ParseDwordArgument(args[2], &dword))
            return Usage("not a 32-bit number (decimal, or hexadecimal after 0x): " + args[2]);
        value.type = REG_DWORD;
        // The four bytes go in as they lie in memory, in the byte order of the machine: 10 is
        // stored as 0a 00 00 00 on a little-endian one.
        value.data.assign(reinterpret_cast<const char*>(&dword), sizeof dword);
    } else {
        return Usage("unknown option " + kind);
    }
    return qvreg::SetValue(key, value);
}

// Reads the whole text first and hands it over in one piece, so a file that cannot be read or
// exceeds the size limit leaves the store as it was.
int Import(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return Usage("import needs one FILE");
    std::string text, error;
    if (!qv::tools::ReadInputFile(args[0], kMaxSettingsFile, &text, &error)) {
        std::cerr << "qvreg: " << error << "; nothing was imported\n";
        return qvreg::kExitFailure;
    }
    // The second argument is a name for the source; a lone - is replaced by words that make sense
    // to a reader.
    return qvreg::Import(text, args[0] == "-" ? "(standard input)" : args[0]);
}

int Main(std::vector<std::string> args) {
    if (args.empty())
        return Usage("no command");
    const std::string command = args[0];
    args.erase(args.begin());
    // Answered before the state folder is looked at, so the help can be read even when the store
    // is unusable.
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return qvreg::kExitOk;
    }
    // A store that cannot be where it should be is an error, never an empty store.
    if (const std::string problem = qv::StateDirProblem(); !problem.empty()) {
        std::cerr << "qvreg: " << problem << "\n";
        return qvreg::kExitFailure;
    }
    qvreg::KeyName key;
    if (command == "query") {
        if (args.empty() || args.size() > 2)
            return Usage("query needs KEYPATH [VALUE]");
        if (!Key(args[0], &key))
            return Usage("unknown root in " + args[0]);
        // The number of arguments decides, not their content: an empty second argument still asks
        // for one value, the unnamed one.
        return args.size() == 2 ? qvreg::QueryValue(key, args[1], stdout) : qvreg::QueryKey(key, stdout);
    }
    if (command == "set")
        return Set(args);
    if (command == "delete") {
        if (args.empty() || args.size() > 2)
            return Usage("delete needs KEYPATH [VALUE]");
        if (!Key(args[0], &key))
            return Usage("unknown root in " + args[0]);
        // Deleting a value has to branch off before the root test below, because a value directly
        // under a root may be deleted while the root itself may not.
        if (args.size() == 2)
            return qvreg::DeleteValue(key, args[1]);
        if (key.sub.empty())
            return Usage("a root cannot be deleted");
        return qvreg::DeleteKey(key);
    }
    if (command == "export") {
        if (args.size() > 1)
            return Usage("export takes at most one KEYPATH");
        if (args.size() == 1 && !Key(args[0], &key))
            return Usage("unknown root in " + args[0]);
        // A null key stands for the whole store. The address of key is passed just when the line
        // above has filled it.
        return qvreg::Export(args.empty() ? nullptr : &key, stdout);
    }
    if (command == "import")
        return Import(args);
    if (command == "defaults") {
        if (!args.empty())
            return Usage("defaults takes no arguments");
        return qvreg::Defaults();
    }
    return Usage("unknown command " + command);
}

} // namespace

int main(int argc, char** argv) {
    // Set before RunTool starts the command, so the longer wait is in force for its first access
    // to the store.
    qv::SetStoreWaitLimit(qv::kToolStoreWait); // a tool may wait out another writer
    return qv::tools::RunTool("qvreg", [&] { return Main({argv + 1, argv + argc}); });
}
