#pragma once
// File New, Open, Save and Save As: the profile in use, its caption, the dirty
// flag and the template flag.

#include "app/mainwindow/Config.h"
#include "app/mainwindow/MainWindowPorts.h"

#include <functional>

namespace kestrum {

class ProfileCommands {
public:
    struct Ports {
        Configuration& config;
        IMainSurface& surface;
        IFileDialogs& dialogs;
        // Empties the explorer, reloads the language table and builds the list
        // with the start-up flag; then refreshes it.
        std::function<void()> rebuildCameraList;
        // Connects every camera of the profile (camera list maintenance).
        std::function<void()> refreshAllCameras;
        // The main window's dirty and template flags, which these commands keep.
        bool& dirty;
        bool& isTemplate;
    };

    explicit ProfileCommands(Ports ports)
        : m_bIsConfigDirty(ports.dirty), IsTemplateProfile(ports.isTemplate), p_(std::move(ports))
    {
    }

    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();

    bool& m_bIsConfigDirty;
    bool& IsTemplateProfile;

    // Sets the caption for the profile in use (path or template caption).
    void ShowCaption();

private:
    // False when the operator wanted the changes saved and they were not.
    bool AskToSave();
    void StopCameras();
    void LogCamerasIn();
    bool SaveAndReport(const std::string& path);
    // Reads the profile at profile.path aside (File New and File Open). False,
    // with a box naming the file, the entry and why, when it cannot take the
    // place of the profile in use; `opened` heads the box as a file that is no
    // profile.
    bool UsableProfile(ProfileAside& profile, bool opened);
    // main.ini names `path` on disk (New: and the language in use). False,
    // with a box saying why, when it cannot: main.ini and the profile in use
    // stay as they were.
    bool NameInMainIni(const std::string& path, bool withLanguage);

    Ports p_;
};

}  // namespace kestrum
