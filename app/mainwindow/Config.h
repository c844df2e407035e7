#pragma once
// Reading and writing main.ini, the language table and the profile, and the
// set-up of each camera's control after a profile is loaded.

#include "app/mainwindow/MainWindowPorts.h"
#include "app/mainwindow/ProfileReading.h"
#include "app/program/SettingsFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrum {

class Configuration {
public:
    struct Ports {
        ISettingsFileFactory& stores;
        IMainSurface& surface;
    };

    explicit Configuration(Ports ports) : p_(ports) { }

    // failed: 0 on entry, 1 when the language table is missing or a first
    // start cannot make main.ini.
    // mode: 0 at start-up, 1 after File New and File Open.
    // The profile is read whole aside first; only when it may be used do its
    // cameras take the place of those in the table. At start-up a profile
    // that may not be used is told and the template stands in for it.
    void LoadConfig(std::int16_t& failed, std::int16_t mode);
    // As LoadConfig, with the profile that File New or File Open has already
    // read aside (and found usable) taking the place of the one in use.
    void LoadConfig(std::int16_t& failed, std::int16_t mode, ProfileAside&& profile);
    // An empty path keeps the current profile path. False when the save failed;
    // the caller reports it (error in LastSaveError()).
    bool SaveConfig(const std::string& path);
    const std::string& LastSaveError() const { return lastSaveError_; }

    // Reads PasswordKey and DefaultPassword from kestrum.ini of the program
    // folder. A file that is missing or cannot be read leaves the built-in key
    // and no default password: main.ini is then not made.
    void LoadProgramSettings();

    // The five lines of a first main.ini; the Password line holds the default
    // password enciphered with PasswordKey by the settings store itself.
    std::string MainIniTemplate();

    // A language name that may become part of a path: no separators, no "..".
    static bool IsSafeLanguageName(const std::string& name);

    // Reads the profile at `path` whole into a store object of its own, so
    // that the profile in use stays untouched; its refusal says why it may
    // not be used.
    ProfileAside ReadProfile(const std::string& path);

    std::string MainIniPath() const { return ProgramFolderPath("/main.ini"); }
    std::string TemplatePath() const { return ProgramFolderPath("/template/new.ini"); }
    std::string LanguagePath(const std::string& language) const;

private:
    static std::string ProgramFolderPath(const char* tail);
    void CreateStoresOnFirstUse();
    // LanguageConfig's table, mended as a file that is only read; when even
    // so it cannot be read, the English one.
    void ReadLanguageTable();
    // Writes the first main.ini from MainIniTemplate, whole or not at all;
    // why it could not, or empty when it is written.
    std::string WriteNewMainIni(const std::string& mainPath);
    // The language named in a main.ini the store refused, or "english".
    std::string LanguageOfUnreadMainIni(const std::string& mainPath);
    void ReadOptions();
    void BuildColumnTable();
    // The profile read aside becomes the one in use: its store, its path, the
    // bars and the camera table.
    void TakeProfile(ProfileAside&& profile);
    void ReadCameras(const ProfileAside& profile);
    void SetUpControls(std::int16_t mode);

    Ports p_;
    // Highest camera section count a loaded profile declared; a save removes
    // the sections from NumOfCamera up to it.
    int declaredSections_ = 0;
    std::string lastSaveError_;
    // The profile File New or File Open read aside, for the LoadConfig it
    // calls.
    std::optional<ProfileAside> chosen_;
    // Why LoadConfig must not make a new main.ini (kestrum.ini gave no
    // usable PasswordKey and DefaultPassword); empty when it may try.
    std::string newMainIniRefused_;
};

}  // namespace kestrum
