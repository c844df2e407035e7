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

    Ports p_;
};

}  // namespace kestrum
