#pragma once
// What the program uses of a settings-store object (class XerbIniFile, created
// by program id): one file in memory that is named, loaded, read, changed and
// saved. Every failure is thrown as RunError with the store's message.

#include "app/program/CamValue.h"

#include <memory>
#include <string>

namespace kestrum {

class ISettingsFile {
public:
    virtual ~ISettingsFile() = default;
    virtual void SetFilename(const std::string& path) = 0;
    virtual std::string Filename() = 0;
    virtual void Load() = 0;
    virtual void Save() = 0;
    virtual void SaveAs(const std::string& path) = 0;
    // An absent entry gives the empty value. A non-empty key deciphers.
    virtual CamValue EntryGet(const std::string& section, const std::string& name,
        const std::string& encryptionKey = {}) = 0;
    // A non-empty key has the value enciphered at the next Save.
    virtual void EntryCreateOrReplace(const std::string& section, const std::string& name,
        const CamValue& value, const std::string& encryptionKey = {}) = 0;
    // Removes the first matching entry; false when there was none.
    virtual bool EntryDelete(const std::string& section, const std::string& name) = 0;
};

// Creates store objects (through the COM layer by program id in the program).
class ISettingsFileFactory {
public:
    virtual ~ISettingsFileFactory() = default;
    virtual std::shared_ptr<ISettingsFile> Create() = 0;
};

}  // namespace kestrum
