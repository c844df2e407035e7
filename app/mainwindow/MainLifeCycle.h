#pragma once
// The life of the main window: start-up (Load), the first and the later
// activations, the tool-state timer, the list's height, the help command and
// the shutdown (QueryUnload, the wait for alert mails in tmrStop, Unload).
// The window forwards its events here; everything it touches goes through
// the ports, so the whole life runs in tests without a screen.

#include "app/mainwindow/MainCommandPorts.h"
#include "app/mainwindow/MainWindowPorts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrum {

// What the life cycle asks of the window and of the other parts of the program.
class IMainLifeCycleHost {
public:
    virtual ~IMainLifeCycleHost() = default;
    // Start-up.
    virtual void LoadConfig(std::int16_t& failed, std::int16_t mode) = 0;
    virtual void LoadToolbarLayout(const std::string& path) = 0;
    // frmLogin shown modally, owned by the main window; its LoginSucceeded.
    virtual bool ShowLogin() = 0;
    virtual void BuildCameraList(std::int16_t bNewTable) = 0;  // -1 right after a profile load
    virtual void UpdateToolbarState() = 0;
    virtual void LoadCameraView() = 0;
    virtual void SetMainFonts() = 0;
    virtual void SetHourglass(bool on) = 0;
    // Mirrors the flag into the camera list and the camera refresh.
    virtual void SetInitialising(bool on) = 0;
    virtual void RefreshAllCameras() = 0;
    // The profile in memory.
    virtual bool ConfigDirty() = 0;
    virtual void SetConfigDirty(bool dirty) = 0;
    virtual void SetTemplateProfile(bool isTemplate) = 0;
    virtual void FileSave() = 0;
    // Windows.
    virtual void HideMainWindow() = 0;
    // Unload of frmMain from code: runs QueryUnload and, unless refused, Unload.
    virtual void CloseMainWindow() = 0;
    // Unloads the named window; one that is not loaded is left alone.
    virtual void UnloadForm(const std::string& name) = 0;
    // Ends the process at once with the given exit status.
    virtual void EndProcess(int status) = 0;
    // Sizes.
    virtual int InnerHeight() = 0;
    virtual int StatusBarHeight() = 0;
    virtual void SetExplorerHeight(int height) = 0;
};

// The other windows the main window unloads at its end, in that order.
inline constexpr const char* kFormsUnloadedAtEnd[] = {"frmAbout", "frmAddCam", "frmAddUser",
    "frmBrowseCam", "frmCam", "frmChangeIPAddress", "frmCheckPassword", "frmColumns", "frmFilePath",
    "frmLogin", "frmLoginCam", "frmMotionSetting", "frmNewFolder", "frmProgress", "frmOptions",
    "frmProperty", "frmSchedule", "frmSelectDir", "frmTFTPProgress"};

// Exit status of the forced end while an alert mail is still being sent.
inline constexpr int kForcedEndStatus = 3;
// Busy ticks of tmrStop that are waited for before the forced end.
inline constexpr int kMaxMailWaitTicks = 30;

class MainLifeCycle {
public:
    struct Ports {
        IMainLifeCycleHost& host;
        IMainSurface& surface;
        IExplorer& explorer;
        IToolStates& tools;
        IToolReader& toolReader;
        IMainTimers& timers;
    };

    explicit MainLifeCycle(Ports ports) : p_(ports) { }

    void Form_Load();
    void Form_Activate();
    void timer1_Timer();
    void Form_Resize();
    void SetMainFonts() { p_.host.SetMainFonts(); }
    void ShowHelpContents();
    // True when the close is refused.
    bool Form_QueryUnload();
    void tmrStop_Timer();
    void Form_Unload();

    // Public members of frmMain.
    bool m_Succeed = false;
    bool EndFlag = false;
    bool TerFlag = false;
    std::int16_t EndCount = 0;

    bool Initialising() const { return initialising_; }
    bool IsTemplateProfile() const { return isTemplateProfile_; }
    // The window procedure was replaced by MainWndProc and not yet put back.
    bool Subclassed() const { return subclassed_; }

private:
    void InitialiseSubsystemState();
    void FirstActivation();
    void LaterActivation();
    void SetInitialising(bool on);

    // The hourglass through the host for the life of the guard, the default
    // pointer after it.
    class StartHourglass {
    public:
        explicit StartHourglass(IMainLifeCycleHost& host) : host_(host)
        {
            host_.SetHourglass(true);
        }
        ~StartHourglass() { host_.SetHourglass(false); }
        StartHourglass(const StartHourglass&) = delete;
        StartHourglass& operator=(const StartHourglass&) = delete;

    private:
        IMainLifeCycleHost& host_;
    };

    Ports p_;
    bool initialising_ = false;
    bool isTemplateProfile_ = false;
    bool subclassed_ = false;
    bool activating_ = false;
    // From the end of Load to the end of the first activation, also when the
    // start breaks off between.
    std::optional<StartHourglass> startHourglass_;
};

}  // namespace kestrum
