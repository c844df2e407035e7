/*
 * Sends one alert mail for a camera row through one of four mail controls. SendEMail checks the
 * camera's spacing and the control's busy flag, records the time, fills the control from the
 * camera record and sends. Errors raised on the way end in the log and the status bar instead of
 * reaching the caller. The MailerBusy flags are shared with CameraNotifications, which picks a
 * control whose flag is 0.
 */
#include "app/recording/AlertMail.h"

#include "app/program/CamAccess.h"
#include "app/recording/LocalTime.h"
#include "app/recording/RecordingLog.h"
#include "app/recording/RecordingSchedule.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/fso/FileSystemObject.h"

namespace kestrum::recording {

void AlertMail::SendEMail(int sender, std::int32_t iIndex)
{
    // Looked up outside PassOver because the failure path below also has to reset this flag.
    std::int16_t& busy = MailerBusy.at(static_cast<std::size_t>(sender));
    const int row = iIndex;
    const auto error = rt::PassOver([&] {
        if (row < 0 || row >= kMaxCameras)
            rt::Raise(rt::kErrSubscript);
        const DATE now = rt::Now();
        const long long since =
            rt::DateDiff(rt::Interval::Second, RecordDate(CamProp(row, LastSendsec)), now);
        // The limit itself still blocks: with SendNextTime 60, a mail begun 60 s ago holds this
        // one back, and 61 s lets it through.
        if (since <= CamLong(row, SendNextTime)) {
            busy = 0;
            return;
        }
        // Leaves before LastSendsec is written, so a mail given up here does not hold back the
        // next one.
        if (busy != 0)
            return;
        // Begun counts as sent for the spacing, also when it then fails.
        CamProp(row, LastSendsec) = CamValue(rt::DateText(now).toStdString());
        // Raised before the control is touched, because DoEvents below may let another
        // notification in, and that one must choose a different control.
        busy = -1;
        IMailControl& mail = *mailers_.at(static_cast<std::size_t>(sender));
        ILiveControl& c = cams_.cam(CtrlOfRow(row));
        mail.SetMailServer(CamProp(row, MailServer).toText());
        mail.SetSendTo(CamProp(row, MailTo).toText());
        mail.SetFrom(CamProp(row, MailFrom).toText());
        mail.SetSubject(rt::DateText(rt::Now()).toStdString() + CamProp(row, MailSubject).toText());
        // The control keeps the last path it was given also when the
        // recording was never started there.
        const std::string recording = c.AVIFileName();
        const bool exists = c.IsRecording() ||
            (!recording.empty() && fso::FileSystemObject().FileExists(recording));
        mail.SetMessageText(exists ? recording : kNoRecording);
        mail.SetAttachmentCount(1);
        mail.SetAttachments(1, c.EMailImageFile());
        mail.DoEvents();
        mail.Send();
        busy = 0;
    });
    if (!error)
        return;
    // An error leaves the lambda before its own reset. Without this line AlertPicture would pass
    // over this control from then on.
    busy = 0;
    std::string address;
    // A bad row may be the very error being reported, so the lookup is passed over by itself and
    // the address then stays empty.
    rt::PassOver([&] { address = CamProp(row, SysIPAddress).toText(); });
    qCWarning(lcRecording) << "alert mail of camera" << address.c_str()
                           << "failed:" << error->Description().c_str();
    rt::PassOver([&] {
        main_.SetStatusText(TimeOfDayText(rt::Now()) + "  " + address +
            "  The alert mail could not be sent : " + error->Description());
    });
}

}  // namespace kestrum::recording
