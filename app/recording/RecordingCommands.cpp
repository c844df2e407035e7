/*
 * Takes one camera row from an idle control through login, file preparation and capture, and back
 * again. Both commands look the control up afresh from the row at each step. The play state
 * decides first whether a command goes on; a start then also needs the preparation to succeed,
 * while failures of the other steps do not end it.
 */
#include "app/recording/RecordingCommands.h"

#include "app/program/modGlobals.h"
#include "app/program/CamAccess.h"
#include "app/recording/TriggerCycle.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"

namespace kestrum::recording {

void RecordingCommands::CmdCameraCaptureVideoStart(std::int16_t ClickIndex, std::int32_t lStartMode)
{
    const int row = ClickIndex;
    auto cam = [&]() -> ILiveControl& { return cams_.cam(CtrlOfRow(row)); };
    // No row, no step that could succeed: the preparation fails.
    if (row < 0 || row >= kMaxCameras) {
        m_Succeed = false;
        return;
    }

    // Arming comes before the play state is read, so a motion start on a camera that already
    // records still arms its enabled outputs.
    if (lStartMode == kStartMotion) {
        for (int output : {1, 2}) {
            rt::PassOver([&] {
                TriggerOutput t = TriggerOf(row, output);
                if (rt::CountsAsMet([&] { return t.enable() == 1; }))
                    ArmAtMotionStart(t, rt::Now());
            });
        }
    }

    // A play state that cannot be read is taken for an idle control.
    std::int32_t state = 0;
    rt::PassOver([&] { state = LastPlayState = cam().PlayState(); });
    if (state == 0) {
        rt::PassOver([&] { cam().SetLoginUserName(CamProp(row, LoginUser).toText()); });
        rt::PassOver([&] { cam().SetLoginStoredPassword(CamProp(row, LoginPassword).toText()); });
        rt::PassOver([&] { cam().Play(); });
    } else if (state != 1) {
        // A running recording (state 2) ends here and keeps its AVIStartMode, by which the motion
        // timer decides whether to stop it.
        return;
    }
    rt::PassOver([&] { cam().SetNotifyID(row); });
    rt::PassOver([&] { cam().SetEMailImageFile(AlertPictureFile(row)); });

    std::int32_t lFailCode = 0;
    m_Succeed = files_.PrepareRecordingFile(ClickIndex, lFailCode, lStartMode);
    rt::PassOver([&] { CamProp(row, AVIStartMode) = CamValue(lStartMode); });
    if (!m_Succeed)
        return;

    if (lStartMode == kStartMotion) {
        for (int output : {1, 2}) {
            rt::PassOver([&] {
                const TriggerOutput t = TriggerOf(row, output);
                if (rt::CountsAsMet([&] { return t.enable() == 1; }))
                    SwitchAtMotionStart(t, cam(), rt::Now());
            });
        }
    }
    rt::PassOver([&] { cam().CaptureVideoStart(); });
    rt::PassOver([&] { main_.SetListIcon(row, kIconRecording); });
    rt::PassOver(
        [&] { CamProp(row, AVIOpenFileDate) = CamValue(rt::DateText(rt::Now()).toStdString()); });
}

void RecordingCommands::CmdCameraCaptureVideoStop(std::int16_t index)
{
    const int row = index;
    auto cam = [&]() -> ILiveControl& { return cams_.cam(CtrlOfRow(row)); };
    if (row < 0 || row >= kMaxCameras)
        return;

    // Preset to 2, so that an unreadable play state still leads to CaptureVideoStop; the start
    // presets 0 instead.
    std::int32_t state = 2;
    rt::PassOver([&] { state = LastPlayState = cam().PlayState(); });
    if (state != 2 && !rt::CountsAsMet([&] { return cam().IsRecording(); }))
        return;
    rt::PassOver([&] { cam().CaptureVideoStop(); });

    // An unreadable setting counts as enabled: the icon says so and the control keeps playing.
    // Only a setting of 0 also stops the control.
    std::int32_t enable = 1;
    rt::PassOver([&] { enable = CamLong(row, CtrlEnable); });
    if (enable == 1) {
        rt::PassOver([&] { main_.SetListIcon(row, kIconEnabled); });
    } else if (enable == 0) {
        rt::PassOver([&] { main_.SetListIcon(row, kIconDisabled); });
        rt::PassOver([&] { cam().Stop(); });
    }
}

}  // namespace kestrum::recording
