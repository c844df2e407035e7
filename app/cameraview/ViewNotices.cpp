#include "app/cameraview/ViewNotices.h"

#include "app/cameraview/ViewNoticeTexts.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameraview {

void ViewNotices::DiskSpaceFull(std::int32_t iIndex)
{
    v_.globals.SetListIcon(iIndex, 1);
    MsgBox(DiskSpaceFullText(v_.table.Text(iIndex, "SysIPAddress"),
               v_.lang.EntryGet("General", "str_Msg1"), v_.lang.EntryGet("General", "str_Msg2")),
        vbExclamation | vbOKOnly, "Kestrum");
}

void ViewNotices::HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo)
{
    if (!OpenAviFileFailNotice(ErrorNo, {}, {}))
        return;
    const auto notice =
        OpenAviFileFailNotice(ErrorNo, v_.clock.TimeText(), v_.table.Text(iIndex, "SysIPAddress"));
    v_.globals.SetStatusNotice(*notice);
    qCWarning(lcCameraView).noquote() << "recording failed:" << notice->c_str();
    if (ErrorNo == 1)
        v_.globals.SetUseOverWrite(0);
}

}  // namespace kestrum::cameraview
