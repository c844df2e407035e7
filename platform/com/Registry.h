#pragma once
// The registry of our own: one text file of keys and string values, standing
// in for HKEY_CLASSES_ROOT. Keys are backslash paths ("CLSID\{...}\InprocServer32",
// "XerbCom.XerbIniFile\CLSID"), compared without regard to ASCII case as on
// Windows; a leading "HKEY_CLASSES_ROOT\" or "HKCR\" is accepted and dropped.
// A value has a name ("" is the key's default value) and a UTF-8 string.
//
// The file, one entry a line (UTF-8, LF):
//   KESTRUM REGISTRY 1
//   [CLSID\{...}\InprocServer32]
//   @="/path/libXerbIni20.so"
//   "ThreadingModel"="Apartment"
// Inside quotes \\ \" \n \r \t and \xHH escape; a key line "[...]" without
// values still records the key. The file is replaced atomically on Save.
//
// A Registry is a snapshot: Load reads the file, the setters change memory,
// Save writes it back. Concurrent editors in one process are serialized by
// Save/Load, but the last Save wins.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComTypes.h"

namespace kcom {

// The registry file used by default: "<folder of the running executable>/kestrum.reg",
// unless SetRegistryPath gave another (an empty path restores the default).
// Shared by every module of the process.
void SetRegistryPath(std::string path);
std::string RegistryPath();

class Registry {
public:
    // Binds to path (default: RegistryPath() at the time of construction).
    Registry();
    explicit Registry(std::string path);

    const std::string& Path() const { return path_; }

    // A missing file is an empty registry (S_OK). A file that does not parse
    // gives REGDB_E_READREGDB and leaves the snapshot empty; ErrorText() says
    // which line.
    HRESULT Load();
    // Atomic: a temporary file in the same folder, every write and the close
    // checked, then renamed over the old one. REGDB_E_WRITEREGDB on failure,
    // the old file untouched.
    HRESULT Save() const;
    const std::string& ErrorText() const { return error_; }

    // False for an invalid path: empty, an empty component, or a control character.
    static bool IsValidKey(std::string_view key);

    bool KeyExists(std::string_view key) const;
    // Creates the key and its missing parents; false for an invalid path.
    bool CreateKey(std::string_view key);
    // Creates the key as needed; name "" sets the default value.
    bool SetValue(std::string_view key, std::string_view name, std::string_view value);
    std::optional<std::string> GetValue(std::string_view key, std::string_view name = {}) const;
    bool DeleteValue(std::string_view key, std::string_view name);
    // Direct subkeys' names (last component, as spelled when created), in
    // case-insensitive order.
    std::vector<std::string> SubKeys(std::string_view key) const;
    // Value names of the key ("" for the default value), in case-insensitive order.
    std::vector<std::string> ValueNames(std::string_view key) const;
    // Removes the key, its subkeys and their values; false when it did not exist.
    bool DeleteTree(std::string_view key);

private:
    struct Value {
        std::string name;
        std::string data;
    };
    struct Key {
        std::string path;  // as spelled when created
        std::vector<Value> values;
    };
    Key* Find(std::string_view key);
    const Key* Find(std::string_view key) const;

    std::string path_;
    std::map<std::string, Key> keys_;  // by case-folded path
    mutable std::string error_;
};

}  // namespace kcom
