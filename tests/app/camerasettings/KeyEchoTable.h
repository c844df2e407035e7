#pragma once
// A language table whose every text is its own key, so that a test sees
// which texts a message is made of.

#include "app/program/modGlobals.h"

#include <string>

namespace kestrum::camerasettings::testing {

class KeyEchoTable final : public ISettingsFile {
public:
    void SetFilename(const std::string&) override { }
    std::string Filename() override { return {}; }
    void Load() override { }
    void Save() override { }
    void SaveAs(const std::string&) override { }
    CamValue EntryGet(const std::string&, const std::string& name, const std::string&) override
    {
        return CamValue(name);
    }
    void EntryCreateOrReplace(
        const std::string&, const std::string&, const CamValue&, const std::string&) override
    {
    }
    bool EntryDelete(const std::string&, const std::string&) override { return false; }
};

}  // namespace kestrum::camerasettings::testing
