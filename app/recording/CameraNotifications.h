#pragma once
// What the main window's window procedure does with the camera controls'
// notifications (wParam the camera row): WM_USER trouble while recording,
// WM_USER+1 motion, WM_USER+2 a captured frame, WM_USER+3 an alert picture.

#include "app/recording/AlertMail.h"
#include "app/recording/FrameCapture.h"
#include "app/recording/RecordingCommands.h"
#include "app/recording/RecordingPorts.h"

#include <cstdint>

namespace kestrum::recording {

inline constexpr unsigned kWmUser = 0x400;

class CameraNotifications {
public:
    CameraNotifications(ILiveControls& cams, IMainWindowSurface& main, ICameraViewNotices& view,
        RecordingCommands& commands, FrameCapture& capture, AlertMail& mail)
        : cams_(cams), main_(main), view_(view), commands_(commands), capture_(capture), mail_(mail)
    {
    }

    // True when the message was one of the four notifications and was dealt
    // with; false when it goes on to the previous window procedure (another
    // message, or a notification whose handling failed).
    bool Handle(unsigned msg, std::intptr_t wParam, std::intptr_t lParam);

    // The main window's notices: a disk-full stop while the camera view is
    // hidden, and a motion start that could not prepare its file.
    void HandleStopRecording(std::int32_t iIndex);
    void HandleOpenAviFileFail(std::int32_t iIndex);

private:
    void Trouble(int row, std::intptr_t code);
    void Motion(int row);
    void AlertPicture(int row);

    ILiveControls& cams_;
    IMainWindowSurface& main_;
    ICameraViewNotices& view_;
    RecordingCommands& commands_;
    FrameCapture& capture_;
    AlertMail& mail_;
};

}  // namespace kestrum::recording
