#pragma once
// The windows as the subsystems reach them, without including them: the
// main window frmMain and the camera view frmCam, by the names their
// procedures, members and controls have. Each window installs itself while
// it exists; tests install FakeMainWindow / FakeCamView
// (tests/support/FakeWindows.h). With none installed, every call does
// nothing and every question answers 0, so that logic runs headless.
//
// frmMain's PutNewSetting is the floor's own (app/program/CamRecord.h).
// A procedure of frmMain that a subsystem owns (UpdateCamInfo belongs to
// the camera list) is still called here, by its name: frmMain passes it on
// to the subsystem that the top floor plugged in.

#include <cstdint>
#include <string>

namespace kestrum {

enum class MainTimer { timer1, tmrMotion, tmrRecording, tmrStop };

// CamListIcon: the icons of a camera-list row.
enum CamListIcon : int { IconDisabled = 0, IconEnabled = 1, IconBroken = 2, IconRecording = 3 };

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // Procedures (the camera list's, the recording's, the main window's).
    virtual void UpdateCamInfo(std::int16_t /*iIndex*/) { }
    virtual void RefreshAllCameras() { }
    virtual void CmdCameraProperty() { }
    virtual void BuildCameraList(std::int16_t /*flag*/) { }
    virtual void CmdCameraCaptureVideoStart(int /*clickIndex*/, int /*startMode*/) { }
    virtual void HandleStopRecording(int /*iIndex*/) { }
    virtual void HandleOpenAviFileFail(int /*iIndex*/) { }
    virtual void HandleCapture(int /*iIndex*/) { }
    // A camera that now counts as enabled: its row's status says whether
    // picture data arrives, no longer "Disabled" (the icon is the caller's).
    virtual void ShowCameraEnabled(int /*row*/) { }

    // Public members and flags.
    virtual bool ConfigDirty() { return false; }  // m_bIsConfigDirty
    virtual void SetConfigDirty(bool /*dirty*/) { }
    virtual bool Succeed() { return false; }  // m_Succeed, of the last recording start
    virtual bool Initialising() { return false; }

    // Controls: StatusBar1's panel 1, the camera list explorer (row = table
    // row), the toolbar tbr by tool key, the timers, the window itself.
    virtual void SetStatusNotice(const std::string& /*text*/) { }
    virtual int SelectedRow() { return -1; }
    virtual void SelectRow(int /*row*/) { }
    virtual void SetRowIcon(int /*row*/, int /*icon*/) { }
    virtual void SetCellText(int /*row*/, int /*column*/, const std::string& /*text*/) { }
    virtual void SetToolChecked(const std::string& /*key*/, int /*state*/) { }
    virtual void SetToolEnabled(const std::string& /*key*/, bool /*enabled*/) { }
    virtual void SetTimerEnabled(MainTimer /*timer*/, bool /*enabled*/) { }
    virtual void ShowWindow() { }
};

class ICamView {
public:
    virtual ~ICamView() = default;
    virtual void DiskSpaceFull(int /*iIndex*/) { }
    virtual void HandleOpenAviFileFail(int /*iIndex*/, int /*errorNo*/) { }
    virtual bool Visible() { return false; }
};

// The installed windows (a headless one when none is).
IMainWindow& MainWindow();
ICamView& CamView();
// Install (not owned; nullptr: the headless one) and return the previous.
IMainWindow* SetMainWindow(IMainWindow* window);
ICamView* SetCamView(ICamView* view);

}  // namespace kestrum
