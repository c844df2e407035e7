/*
 * Turns the window messages of the camera controls into actions. Handle maps a message to
 * recording trouble, motion, a captured frame or an alert picture, and catches run-time errors
 * from all four. Trouble and motion failures are shown by the camera view when it is visible,
 * otherwise by a message box or the main window's status bar. Motion starts recordings through the
 * recording commands and keeps the time of the last motion in the camera record. While AppClosing
 * is set, no recording, save dialog or mail is started.
 */
#include "app/recording/CameraNotifications.h"

#include "app/program/CamAccess.h"
#include "app/recording/LocalTime.h"
#include "app/recording/RecordingLog.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"

#include <cstdlib>

namespace kestrum::recording {
namespace {

// Gives nullptr for a code without a text, which Trouble takes as nothing to report. Code 0 never
// gets here, as Trouble handles it first.
const char* TroubleText(std::intptr_t code)
{
    switch (code) {
    case 1:
        return "Add Frame is ERROR";
    case 2:
        return "AVIFile is Too large .";
    case 3:
        return "AVIFile is INIT ERROR .";
    case 4:
        return "Stop Camera error , Plase retry to stop Camera !";
    default:
        return nullptr;
    }
}

std::string Address(int row)
{
    return CamProp(row, SysIPAddress).toText();
}

}  // namespace

bool CameraNotifications::Handle(unsigned msg, std::intptr_t wParam, std::intptr_t lParam)
{
    // Lets 0x400 to 0x403 through, so the subtraction below yields 0 to 3 and the switch needs no
    // default.
    if (msg < kWmUser || msg > kWmUser + 3)
        return false;
    const int row = static_cast<int>(wParam);
    const auto error = rt::PassOver([&] {
        switch (msg - kWmUser) {
        case 0:
            Trouble(row, lParam);
            break;
        case 1:
            Motion(row);
            break;
        case 2:
            // A frame that arrives while the program closes still counts as dealt with, but opens
            // no save dialog.
            if (!AppClosing)
                capture_.HandleCapture(row);
            break;
        case 3:
            AlertPicture(row);
            break;
        }
    });
    if (error)
        qCWarning(lcRecording) << "camera notification" << msg - kWmUser << "of row" << row
                               << "failed:" << error->Description().c_str();
    return !error;
}

void CameraNotifications::Trouble(int row, std::intptr_t code)
{
    // Code 0 is the full disk. While closing it gets only a status text, since a message box would
    // hold up the end of the program. Otherwise the camera view reports it if visible, and
    // HandleStopRecording if not.
    if (code == 0) {
        if (AppClosing) {
            if (row < 0 || row >= kMaxCameras)
                rt::Raise(rt::kErrSubscript);
            main_.SetStatusText(Address(row) + "The Disk is FULL , recycle recoding start");
        } else if (view_.Visible()) {
            view_.DiskSpaceFull(row);
        } else {
            HandleStopRecording(row);
        }
        return;
    }
    // An unknown code is ignored before the row is checked, so it raises nothing and Handle still
    // returns true.
    const char* text = TroubleText(code);
    if (!text)
        return;
    if (row < 0 || row >= kMaxCameras)
        rt::Raise(rt::kErrSubscript);
    qCWarning(lcRecording) << "recording trouble at" << Address(row).c_str() << ":" << text;
    if (view_.Visible())
        MsgBox(Address(row) + "\r\n" + text, vbExclamation | vbOKOnly, "Kestrum");
    else
        main_.SetStatusText(Address(row) + text);
}

// Starts or prolongs a motion recording. The camera must have RecordingActionMode 2,
// UseMotionDetect 1 and CtrlEnable 1, otherwise the notice changes nothing, not even
// LastMotionTime.
void CameraNotifications::Motion(int row)
{
    if (AppClosing)
        return;
    if (row < 0 || row >= kMaxCameras)
        rt::Raise(rt::kErrSubscript);
    const CamValue& mode = CamProp(row, RecordingActionMode);
    const CamValue& detect = CamProp(row, UseMotionDetect);
    // The empty tests come first, so toLong is asked only of values that have been filled in.
    if (mode.isEmpty() || detect.isEmpty() || mode.toLong() != 2 || detect.toLong() != 1)
        return;
    // Only a camera that is on records on motion. A camera switched off (0)
    // or not reached (2) has had its live picture stopped, so its notice was
    // queued before that and arrives late: starting now would log in, play
    // and record a camera the list shows off.
    if (const std::int32_t enable = CamLong(row, CtrlEnable); enable != 1) {
        qCInfo(lcRecording) << "motion notice of" << Address(row).c_str()
                            << "left alone: the camera is not on, state" << enable;
        return;
    }
    const DATE now = rt::Now();
    // In state 2 no start is attempted and the notice only renews LastMotionTime.
    if (cams_.cam(CtrlOfRow(row)).PlayState() != 2) {
        DateValue& lastStart = LastMotionStartTime.at(static_cast<std::size_t>(row));
        // Spaces the start attempts: after one at 12:00:00, a motion at 12:00:10 is too early and
        // one at 12:00:11 is due. Absolute differences keep a clock set back by an hour from
        // blocking starts for that hour, because 3600 counts as due too.
        const bool due = std::llabs(rt::DateDiff(rt::Interval::Day, lastStart.serial, now)) > 1 ||
            std::llabs(rt::DateDiff(rt::Interval::Second, lastStart.serial, now)) > 10;
        if (due) {
            // Stamped before the attempt, so a failed start also waits over 10 s, and its failure
            // notice is not repeated at every motion.
            lastStart = DateValue {now};
            commands_.CmdCameraCaptureVideoStart(static_cast<std::int16_t>(row), kStartMotion);
            // m_Succeed holds the outcome of the command just called, so read it before another
            // command runs. The start mode is recorded only for a start that worked.
            if (commands_.m_Succeed)
                CamProp(row, AVIStartMode) = CamValue(std::int32_t {kStartMotion});
            else if (view_.Visible())
                view_.HandleOpenAviFileFail(row, 3);
            else
                HandleOpenAviFileFail(row);
        }
    }
    // Taken after the start: a start that recycled old recordings for a while
    // must not shorten the 30 s that the motion keeps the recording.
    CamProp(row, LastMotionTime) = CamValue(rt::DateText(rt::Now()).toStdString());
}

// Hands the picture to the first free mail control. With all four busy no mail is sent for it, and
// nothing is queued for later.
void CameraNotifications::AlertPicture(int row)
{
    if (AppClosing)
        return;
    for (int sender = 0; sender < 4; ++sender) {
        if (MailerBusy.at(static_cast<std::size_t>(sender)) == 0) {
            mail_.SendEMail(sender, row);
            return;
        }
    }
}

// Shows that a camera's recording has stopped. The steps are passed over separately, so a failing
// icon does not keep the notice from appearing. The message box comes last because it waits for
// the operator, and by then the list, the tools and the status bar are up to date.
void CameraNotifications::HandleStopRecording(std::int32_t iIndex)
{
    const int row = iIndex;
    int selected = -1;
    rt::PassOver([&] { selected = main_.SelectedRow(); });
    rt::PassOver([&] { main_.SetListIcon(row, kIconEnabled); });
    // The start and stop tools follow the selected camera, so they change only if that one
    // stopped. A failed lookup leaves selected at -1, which the range test rejects even when row
    // is -1 as well.
    if (row == selected && selected >= 0 && selected <= 15) {
        rt::PassOver([&] { main_.SetToolEnabled("ID_CameraCaptureVideoStart", true); });
        rt::PassOver([&] { main_.SetToolEnabled("ID_CameraCaptureVideoStop", false); });
    }
    const std::string msg1 = LangText("General", "str_Msg1");
    const std::string msg2 = LangText("General", "str_Msg2");
    // Both steps show the camera's address: without a camera of that row
    // each is skipped.
    auto address = [&] {
        if (row < 0 || row >= kMaxCameras)
            rt::Raise(rt::kErrSubscript);
        return Address(row);
    };
    rt::PassOver([&] {
        main_.SetStatusText(
            TimeOfDayText(rt::Now()) + "  " + address() + "  " + msg1 + "  " + msg2);
    });
    rt::PassOver([&] {
        MsgBox(address() + "\r\n" + msg1 + "\r\n" + msg2, vbExclamation | vbOKOnly, "Kestrum");
    });
}

// Unlike HandleStopRecording, this raises on a bad row or a failing status bar. When it is called
// from Motion, Handle catches the error.
void CameraNotifications::HandleOpenAviFileFail(std::int32_t iIndex)
{
    const int row = iIndex;
    if (row < 0 || row >= kMaxCameras)
        rt::Raise(rt::kErrSubscript);
    main_.SetStatusText(TimeOfDayText(rt::Now()) + "  " + "Disk space is full !" + "  " +
        Address(row) + "  " + " Recording fail !! ");
}

}  // namespace kestrum::recording
