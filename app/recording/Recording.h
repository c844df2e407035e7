#pragma once
// Recording, motion and alerts as one piece: its parts share the ports the
// program binds. The program makes one and installs it, so that the camera
// list and the camera view reach the same preparation, commands and capture.

#include "app/recording/AlertMail.h"
#include "app/recording/CameraNotifications.h"
#include "app/recording/FrameCapture.h"
#include "app/recording/MotionTimer.h"
#include "app/recording/RecordingCommands.h"
#include "app/recording/RecordingFiles.h"
#include "app/recording/RecordingPorts.h"
#include "app/recording/RecordingTimer.h"

#include <array>
#include <cstdint>

namespace kestrum::recording {

struct RecordingPortSet {
    ILiveControls& cams;
    IMainWindowSurface& main;
    ICameraViewNotices& view;
    IFreeSpace& disks;
    ISaveCaptureDialog& saveDialog;
    std::array<IMailControl*, 4> mailers;
};

class Recording {
public:
    explicit Recording(RecordingPortSet ports)
        : files(ports.cams, ports.main, ports.disks),
          commands(ports.cams, ports.main, files),
          timer(ports.cams, ports.main, ports.view, files),
          capture(ports.cams, ports.saveDialog),
          motion(ports.cams, commands),
          mail(ports.cams, ports.main, ports.mailers),
          notifications(ports.cams, ports.main, ports.view, commands, capture, mail)
    {
    }

    RecordingFiles files;
    RecordingCommands commands;
    RecordingTimer timer;
    FrameCapture capture;
    MotionTimer motion;
    AlertMail mail;
    CameraNotifications notifications;
};

// The program's one (installed by the wiring; null removes it). Using it
// before it is installed raises run-time error 91.
void InstallProgramRecording(Recording* recording);
Recording& ProgramRecording();

// The operator switched recycling on: the camera folders whose recycling
// failed recycle again. Nothing to do before the recording is installed.
void RecyclingSwitchedOn();

// The preparation of a recording file as every recording start calls it.
bool PrepareRecordingFile(std::int16_t iIndex, std::int32_t& lFailCode, std::int32_t lStartMode);

// The save dialog of a captured frame through the platform's common dialog.
class CommonDialogSaveCapture final : public ISaveCaptureDialog {
public:
    std::optional<std::string> ShowSave(const std::string& initDir, const std::string& title,
        const std::string& filter, int flags) override;
};

// Free space measured with the disk class, on the folder itself.
class DiskFreeSpaceOfFolder final : public IFreeSpace {
public:
    std::optional<double> DiskFreeSpace(const std::string& folder) override;
};

}  // namespace kestrum::recording
