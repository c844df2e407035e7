/*
 * Keeps the one pointer through which the free functions reach the installed Recording, and
 * implements the save dialog and free space ports on platform classes. The pointer is not owned:
 * nothing here deletes the Recording, so it must be removed with null before its owner destroys
 * it.
 */
#include "app/recording/Recording.h"

#include "app/foundation/CAPIDisks.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ControlError.h"

namespace kestrum::recording {
namespace {
Recording* g_recording = nullptr;
}  // namespace

void InstallProgramRecording(Recording* recording)
{
    g_recording = recording;
}

Recording& ProgramRecording()
{
    if (!g_recording)
        rt::Raise(91, "Recording is not set up");
    return *g_recording;
}

void RecyclingSwitchedOn()
{
    if (g_recording)
        g_recording->files.RecyclingSwitchedOn();
}

bool PrepareRecordingFile(std::int16_t iIndex, std::int32_t& lFailCode, std::int32_t lStartMode)
{
    return ProgramRecording().files.PrepareRecordingFile(iIndex, lFailCode, lStartMode);
}

std::optional<std::string> CommonDialogSaveCapture::ShowSave(
    const std::string& initDir, const std::string& title, const std::string& filter, int flags)
{
    kui::CommonDialog cdlgSaveCapture;
    // Makes a cancelled dialog raise a ControlError instead of returning like a confirmed one.
    cdlgSaveCapture.CancelError = true;
    cdlgSaveCapture.InitDir = initDir;
    cdlgSaveCapture.Flags = flags;
    cdlgSaveCapture.DialogTitle = title;
    cdlgSaveCapture.Filter = filter;
    cdlgSaveCapture.FilterIndex = 0;
    // Every ControlError ends as an empty result, so a dialog that fails looks to the caller like
    // a cancel.
    try {
        cdlgSaveCapture.ShowSave();
    } catch (const kui::ControlError&) {
        return std::nullopt;  // Cancel
    }
    return cdlgSaveCapture.FileName;
}

std::optional<double> DiskFreeSpaceOfFolder::DiskFreeSpace(const std::string& folder)
{
    return CAPIDisks().DiskFreeSpace(QString::fromStdString(folder));
}

}  // namespace kestrum::recording
