#pragma once
// The command dispatcher of the main window: every tool and menu key of its
// toolbar, the double click and the right click on the camera list.
//
// Commands run from one table of keys. A command that fails ends silently,
// but whatever it switched for its run (the busy flag, timer1, the hourglass)
// is put back by the floor's guards, so a failure never leaves the program
// deaf to later commands.

#include "app/mainwindow/MainCommandPorts.h"
#include "app/mainwindow/MainWindowPorts.h"

#include <cstdint>
#include <span>
#include <string>

namespace kestrum {

// What the commands call in the window and in the other subsystems.
class IDispatcherHost {
public:
    virtual ~IDispatcherHost() = default;
    // Profiles.
    virtual void FileNew() = 0;
    virtual void FileOpen() = 0;
    virtual void FileSave() = 0;
    virtual void FileSaveAs() = 0;
    virtual bool ConfigDirty() = 0;
    virtual void SetConfigDirty(bool dirty) = 0;
    // The main window.
    virtual void UnloadMainWindow() = 0;
    virtual void HideMainWindow() = 0;
    virtual void SetToolbarBandVisible(bool visible) = 0;
    virtual void SetStatusBarVisible(bool visible) = 0;
    virtual void SetStatusText(const std::string& text) = 0;  // panel 1
    virtual void Resize() = 0;
    virtual void PopupCameraMenu() = 0;
    virtual int ListCount() = 0;
    virtual void BuildCameraList(std::int16_t bNewTable) = 0;  // -1 right after a profile load
    virtual void UpdateToolbarState() = 0;
    virtual void ShowHelpContents() = 0;
    // Dialogs, shown modally; the column chooser answers its Cancel.
    virtual bool ShowColumns() = 0;
    virtual void ShowOptions() = 0;
    virtual void ShowAbout() = 0;
    // Camera list maintenance.
    virtual void RefreshAllCameras() = 0;
    virtual void AddCamera() = 0;
    virtual void DeleteCamera(std::int16_t& row) = 0;
    virtual void CmdCameraProperty() = 0;
    // Recording.
    virtual void CmdCameraCaptureVideoStart(std::int16_t& clickIndex, std::int32_t& lStartMode) = 0;
    virtual bool Succeeded() = 0;  // m_Succeed of the last start
    virtual void CmdCameraCaptureVideoStop(std::int16_t& row) = 0;
    virtual void CmdCameraCaptureFrameSingleFrame(std::int16_t& row) = 0;
    // The camera view.
    virtual void SetViewMode(std::int32_t mode) = 0;
    virtual void SetPage(std::int16_t page) = 0;
    virtual void ShowCameraView() = 0;
    virtual void HideCameraView() = 0;
    virtual void SetCameraViewToolChecked(const std::string& key, int checked) = 0;
};

class CommandDispatcher {
public:
    struct Ports {
        IDispatcherHost& host;
        IExplorer& explorer;
        IToolStates& tools;
        IToolReader& toolReader;
    };

    explicit CommandDispatcher(Ports ports) : p_(ports) { }

    // checked: the clicked tool's state after the click (1 checked, 0 not).
    void tbr_ToolClick(const std::string& key, int checked);
    void explorer_DblClick();
    void explorer_RightClick();

    // The keys the dispatcher knows, in table order.
    static std::span<const char* const> CommandKeys();

    // The PlayState last read by a command.
    std::int32_t LastPlayState = 0;

private:
    struct Click {
        int checked;
        int sel;
    };
    using Handler = bool (CommandDispatcher::*)(const Click&);
    struct Command {
        const char* key;
        Handler run;  // false: no refresh follows
    };
    static const Command kCommands[];

    bool FileNew(const Click&);
    bool FileOpen(const Click&);
    bool FileSave(const Click&);
    bool FileSaveAs(const Click&);
    bool FileExit(const Click&);
    bool ViewToolbar(const Click&);
    bool ViewStatusBar(const Click&);
    bool ViewColumns(const Click&);
    bool ViewList(const Click&);
    bool View1Camera(const Click& c) { return View(c, 0, "ID_View1Camera"); }
    bool View4Cameras(const Click& c) { return View(c, 1, "ID_View4Cameras"); }
    bool View9Cameras(const Click& c) { return View(c, 2, "ID_View9Cameras"); }
    bool View16Cameras(const Click& c) { return View(c, 3, "ID_View16Cameras"); }
    bool ViewRefresh(const Click&);
    bool Nothing(const Click&) { return true; }
    bool CameraAddCamera(const Click&);
    bool CameraDelete(const Click&);
    bool CameraProperty(const Click&);
    bool CameraEnable(const Click&);
    bool CameraCaptureFrameSingleFrame(const Click&);
    bool CameraCaptureVideoStart(const Click&);
    bool CameraCaptureVideoStop(const Click&);
    bool ToolsOptions(const Click&);
    bool HelpContents(const Click&);
    bool HelpAbout(const Click&);
    bool EnableMotion(const Click&);
    bool Trigger1OFF(const Click&);
    bool Trigger2OFF(const Click&);

    bool View(const Click& c, std::int32_t mode, const char* key);
    bool HasCamera(const Click& c) const;
    void SetStatusCells(int row, const std::string& textKey);
    void ProxyPrelude(int row);

    // Runs a command with timer1 off, as every modal or long one is.
    bool WithTimerOff(void (IDispatcherHost::*call)());

    Ports p_;
};

}  // namespace kestrum
