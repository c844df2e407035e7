/*
 * Reports recording failures to the user: a full disk through the row icon and a message box, a
 * failed start through the status bar and the log.
 */
#include "app/cameraview/ViewNotices.h"

#include "app/cameraview/CameraViewScene.h"
#include "app/cameraview/ViewNoticeTexts.h"
#include "app/program/CamAccess.h"
#include "app/program/MainWindow.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/MsgBox.h"

Q_LOGGING_CATEGORY(lcCameraView, "kestrum.cameraview", QtWarningMsg)

namespace kestrum::cameraview {

void DiskSpaceFull(std::int32_t iIndex)
{
    MainWindow().SetRowIcon(iIndex, IconEnabled);
    MsgBox(DiskSpaceFullText(CamText(iIndex, SysIPAddress), LangText("General", "str_Msg1"),
               LangText("General", "str_Msg2")),
        vbExclamation | vbOKOnly, "Kestrum");
}

void HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo)
{
    // This trial call with empty texts only tests the code, so an unknown one returns before the
    // clock and table are read.
    if (!OpenAviFileFailNotice(ErrorNo, {}, {}))
        return;
    const auto notice = OpenAviFileFailNotice(
        ErrorNo, rt::DateText(rt::TimeOfDay()).toStdString(), CamText(iIndex, SysIPAddress));
    // The notice cannot be empty here, because the same code passed the test above.
    MainWindow().SetStatusNotice(*notice);
    qCWarning(lcCameraView).noquote() << "recording failed:" << notice->c_str();
}

}  // namespace kestrum::cameraview
