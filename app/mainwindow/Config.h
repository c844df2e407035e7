#pragma once
// Reading and writing main.ini, the language table and the profile, and the
// set-up of each camera's control after a profile is loaded.

#include "app/mainwindow/MainWindowPorts.h"
#include "app/program/SettingsFile.h"

#include <cstdint>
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
    void LoadConfig(std::int16_t& failed, std::int16_t mode);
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

    // True when the file holds a profile ([General] Toolbar present) whose
    // camera count can be read. Tested on a store object of its own so the
    // current profile stays untouched.
    bool IsValidProfile(const std::string& path);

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
    void ReadCameras();
    // [Camera] NumOfCamera; an absent entry, or a value that is no count
    // (text, a number without digits, too large), raises the error naming
    // the entry and the file.
    static std::int16_t DeclaredCameras(ISettingsFile& profile, const std::string& path);
    void SetUpControls(std::int16_t mode);

    Ports p_;
    // Highest camera section count a loaded profile declared; a save removes
    // the sections from NumOfCamera up to it.
    int declaredSections_ = 0;
    std::string lastSaveError_;
    // Why LoadConfig must not make a new main.ini (kestrum.ini gave no
    // usable PasswordKey and DefaultPassword); empty when it may try.
    std::string newMainIniRefused_;
};

}  // namespace kestrum
