#pragma once
// The alert mail: when a camera's control has written an alert picture, one
// of four mail controls sends it to the camera's recipients, at most one
// mail per camera in SendNextTime seconds (counted from when the last mail
// was begun, a failed one included). Its text is the camera's recording
// when the camera records into it or it exists, kNoRecording otherwise.

#include "app/recording/RecordingPorts.h"

#include <array>
#include <cstdint>

namespace kestrum::recording {

inline constexpr const char* kNoRecording = "No recording was made.";

class AlertMail {
public:
    // mailers[n] is FileMailer(n+1), guarded by MailerBusy[n].
    AlertMail(ILiveControls& cams, IMainWindowSurface& main, std::array<IMailControl*, 4> mailers)
        : cams_(cams), main_(main), mailers_(mailers)
    {
    }

    // SendEMail .. SendEMail4 are SendEMail(0..3, row).
    void SendEMail(int sender, std::int32_t iIndex);

private:
    ILiveControls& cams_;
    IMainWindowSurface& main_;
    std::array<IMailControl*, 4> mailers_;
};

}  // namespace kestrum::recording
