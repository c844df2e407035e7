#pragma once
// The settings-store objects of the program: class XerbIniFile created through
// the COM layer by program id, behind the program's ISettingsFile.

#include "app/program/SettingsFile.h"

namespace kestrum {

class XerbSettingsFactory : public ISettingsFileFactory {
public:
    // Throws RunError (429, "ActiveX component can't create object") when the
    // store is not registered or does not load.
    std::shared_ptr<ISettingsFile> Create() override;
};

}  // namespace kestrum
