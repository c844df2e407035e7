#pragma once
// What recording, motion and alerts drive outside their own folder, as narrow
// interfaces: the camera view's live controls, the main window's list, status
// bar and tools (timer1 is the floor's Timer1OffScope), the camera view's
// notices, free disk space and the save dialog of a captured frame. The
// program binds them; tests give fakes.

#include <cstdint>
#include <optional>
#include <string>

namespace kestrum::recording {

// One live control cam(i) of the camera view, member by member.
class ILiveControl {
public:
    virtual ~ILiveControl() = default;
    virtual std::int32_t PlayState() = 0;  // 0 idle, 1 live, 2 recording
    virtual bool IsRecording() = 0;
    virtual std::int32_t AVIFileBytes() = 0;
    virtual std::string AVIFileName() = 0;
    virtual void SetAVIFileName(const std::string& path) = 0;
    virtual void CaptureVideoStart() = 0;
    virtual void CaptureVideoStop() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void SetLoginUserName(const std::string& user) = 0;
    virtual void SetLoginStoredPassword(const std::string& stored) = 0;
    virtual void SetNotifyID(std::int32_t id) = 0;
    virtual std::string EMailImageFile() = 0;
    virtual void SetEMailImageFile(const std::string& path) = 0;
    virtual void CaptureFrame(const std::string& path) = 0;
    // Trigger output 1 or 2: 1 on, 0 off.
    virtual std::int32_t TriggerOutput(int output) = 0;
    virtual void SetTriggerOutput(int output, std::int32_t on) = 0;
};

// The camera view's control array; cam(k) for k outside 0..15 raises
// run-time error 9.
class ILiveControls {
public:
    virtual ~ILiveControls() = default;
    virtual ILiveControl& cam(int ctrlIndex) = 0;
};

// The main window as recording writes into it.
class IMainWindowSurface {
public:
    virtual ~IMainWindowSurface() = default;
    virtual void SetStatusText(const std::string& text) = 0;  // panel 1 of StatusBar1
    virtual void SetListIcon(int row, int icon) = 0;          // CamListIcon of explorer's row
    virtual int SelectedRow() = 0;                            // negative when none
    virtual void SetToolEnabled(const std::string& key, bool enabled) = 0;
};

// The camera view window's notices, used while it is visible.
class ICameraViewNotices {
public:
    virtual ~ICameraViewNotices() = default;
    virtual bool Visible() = 0;
    virtual void DiskSpaceFull(std::int32_t iIndex) = 0;
    virtual void HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo) = 0;
};

// Bytes free to the program on the file system that holds folder (or its
// nearest existing ancestor); nothing when the measurement fails.
class IFreeSpace {
public:
    virtual ~IFreeSpace() = default;
    virtual std::optional<double> DiskFreeSpace(const std::string& folder) = 0;
};

// The save dialog of a captured frame (cdlgSaveCapture, set up as the capture
// asks: overwrite prompt, no read-only box, the JPEG filter, no default
// extension); nothing when the operator cancels.
class ISaveCaptureDialog {
public:
    virtual ~ISaveCaptureDialog() = default;
    virtual std::optional<std::string> ShowSave(const std::string& initDir,
        const std::string& title, const std::string& filter, int flags) = 0;
};

// One mail control FileMailerN: the fields of one mail and its sending. A
// refused field or a failed send raises a run-time error.
class IMailControl {
public:
    virtual ~IMailControl() = default;
    virtual void SetMailServer(const std::string& server) = 0;
    virtual void SetSendTo(const std::string& recipients) = 0;
    virtual void SetFrom(const std::string& sender) = 0;
    virtual void SetSubject(const std::string& subject) = 0;
    virtual void SetMessageText(const std::string& text) = 0;
    virtual void SetAttachmentCount(int count) = 0;
    virtual void SetAttachments(int index, const std::string& path) = 0;
    virtual void DoEvents() = 0;
    virtual void Send() = 0;
};

}  // namespace kestrum::recording
