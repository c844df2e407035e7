#pragma once
// The main window: the camera list, the toolbar and menus, the status bar,
// and the configuration, profile commands and tool states behind them.

#include "CameraList.h"
#include "Config.h"
#include "MainWindowPorts.h"
#include "ProfileCommands.h"
#include "platform/ui/Form.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QStatusBar;
class QTimer;
namespace kui {
class PVExplorer;
class SSActiveToolBars;
}

// What the main window needs of the program beyond its own subsystem: the
// settings store, the camera view's controls and the camera refresh.
struct frmMainServices {
    // Folder of the program (its data and main.ini), without a trailing "/".
    std::string programFolder;
    kestrum::ISettingsFileFactory* stores = nullptr;
    kestrum::ICameraControls* cams = nullptr;
    // Connects every camera of the table and refreshes its row.
    std::function<void()> refreshAllCameras;
};

class frmMain : public kui::Form, private kestrum::IMainSurface {
    Q_OBJECT
public:
    // Binds the services once, before the first Forms::Get<frmMain>().
    static void Bind(frmMainServices services);

    frmMain();
    ~frmMain() override;

    kui::PVExplorer* explorer = nullptr;
    kui::SSActiveToolBars* tbr = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* timer1 = nullptr;

    kestrum::Configuration& Config() { return *config_; }
    kestrum::ProfileCommands& Profile() { return *profile_; }
    kestrum::CameraList& CameraListLogic() { return *list_; }
    kestrum::IExplorer& ExplorerPort() { return *explorerPort_; }
    kestrum::IToolStates& ToolPort() { return *toolPort_; }

    // Start-up failed (missing language table or login cancelled).
    bool StartFailed() const { return startFailed_; }

    void BuildCameraList(std::int16_t bNewTable);
    void UpdateToolbarState();
    void PutNewSetting(std::int16_t iCamera, std::int16_t iProperty, const kestrum::CamValue& iVariant);
    void tbr_ToolClick(const std::string& key, int checked);

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    // The main window as the configuration sees it.
    std::int32_t WindowHandle() override;
    bool ToolbarVisible() override;
    void SetToolbarVisible(bool visible) override;
    bool StatusBarVisible() override;
    void SetStatusBarVisible(bool visible) override;
    void SetCaption(const std::string& caption) override;
    void Close() override;

    void RebuildForNewProfile();
    void LoadToolbarLayout();

    std::unique_ptr<kestrum::IExplorer> explorerPort_;
    std::unique_ptr<kestrum::IToolStates> toolPort_;
    std::unique_ptr<kestrum::IMessageBoxes> boxes_;
    std::unique_ptr<kestrum::IFileDialogs> dialogs_;
    std::unique_ptr<kestrum::Configuration> config_;
    std::unique_ptr<kestrum::ProfileCommands> profile_;
    std::unique_ptr<kestrum::CameraList> list_;
    std::int32_t hwnd_ = 0;
    bool toolbarWanted_ = true;
    bool firstActivation_ = true;
    bool startFailed_ = false;
};
