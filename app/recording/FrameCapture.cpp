/*
 * Saves a single camera picture in two steps joined by the camera record. The command stores a
 * temporary path in TempFileName, asks the live control for a frame and sets CaptureFlag. When the
 * frame's notification arrives, HandleCapture copies that file to the place the operator chooses,
 * clears the flag and deletes the file. The second step relies on the path stored by the first.
 */
#include "app/recording/FrameCapture.h"

#include "app/program/modGlobals.h"
#include "app/program/CamAccess.h"
#include "app/recording/RecordingCommands.h"
#include "app/recording/RecordingLog.h"
#include "app/recording/RecordingSchedule.h"
#include "platform/runtime/fso/FileSystemObject.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::recording {
namespace {
constexpr int kSaveFlags = 6;  // ask before overwriting, no read-only box
// Tells a cancelled dialog apart from a copy that failed.
constexpr long kErrCancel = 32755;
}  // namespace

// Raises on a bad row and tells the operator when the camera is not on. Errors after that are only
// logged, so the caller does not learn that no frame was requested.
void FrameCapture::CmdCameraCaptureFrameSingleFrame(std::int16_t index)
{
    const int row = index;
    if (row < 0 || row >= kMaxCameras)
        rt::Raise(rt::kErrSubscript);
    if (CamLong(row, CtrlEnable) != 1) {
        MsgBox(LangText("frmMain", "str_frmMain_Msg11"), vbExclamation, "Kestrum");
        return;
    }
    const auto error = rt::PassOver([&] {
        const fso::FileSystemObject fs;
        // A leftover whose frame never came was never written: nothing to
        // remove, and no reason to refuse the new capture.
        const std::string leftover = CamProp(row, TempFileName).toText();
        // Must run before TempFileName is replaced, as the record holds the only path to the old
        // file.
        if (RecordFlag(CamProp(row, CaptureFlag)) && fs.FileExists(leftover))
            fs.DeleteFile(leftover, true);
        CamProp(row, TempFileName) = CamValue(ProgramFolder + "/" + fs.GetTempName());
        ILiveControl& c = cams_.cam(CtrlOfRow(row));
        // The notification carries this number back as the camera row, which is how HandleCapture
        // finds the right record.
        c.SetNotifyID(row);
        c.SetEMailImageFile(AlertPictureFile(row));
        c.CaptureFrame(CamProp(row, TempFileName).toText());
        // Reached only when the control accepted the request, so a refused one does not mark a
        // capture as pending.
        CamProp(row, CaptureFlag) = CamValue(true);
    });
    if (error)
        qCWarning(lcRecording) << "single-frame capture of camera" << row
                               << "failed:" << error->Description().c_str();
}

void FrameCapture::HandleCapture(std::int32_t iIndex)
{
    const int row = iIndex;
    if (row < 0 || row >= kMaxCameras)
        rt::Raise(rt::kErrSubscript);
    const fso::FileSystemObject fs;
    // A picture whose save failed is dropped only when the operator, told
    // why, chooses so; Retry asks for another place.
    for (;;) {
        std::string target;
        const auto error = rt::PassOver([&] {
            const auto chosen = dialog_.ShowSave(
                ProgramFolder, "Save Image", "JPEG Image (*.jpg)|*.jpg", kSaveFlags);
            // Raising leaves the lambda before the copy. The loop then ends on this number without
            // an error message, and the picture is discarded.
            if (!chosen)
                rt::Raise(kErrCancel, "Cancel was selected.");
            target = *chosen;
            // Overwrites without asking, because the dialog has already asked. The temporary file
            // stays in place, so Retry can copy it again.
            fs.CopyFile(CamProp(row, TempFileName).toText(), target, true);
        });
        if (!error || error->Number() == kErrCancel)
            break;
        qCWarning(lcRecording) << "saving the captured frame of camera" << row << "as"
                               << target.c_str() << "failed:" << error->Description().c_str();
        if (MsgBox("The picture could not be saved as " + target + " : " + error->Description() +
                    "\r\nRetry to save it elsewhere ; Cancel discards the picture .",
                vbRetryCancel | vbExclamation, "Save Image") != vbRetry)
            break;
    }
    // Cleared before the delete, so a delete that raises still leaves no capture marked as
    // pending.
    CamProp(row, CaptureFlag) = CamValue(false);
    fs.DeleteFile(CamProp(row, TempFileName).toText(), true);
}

}  // namespace kestrum::recording
