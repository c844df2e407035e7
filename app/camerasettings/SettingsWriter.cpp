/*
 * Fills the live control from the dialog one key at a time, has it send the configuration, then
 * brings the login, the camera record and the server's clock into line. SaveCameraSettings sets
 * the order: Put and Select come before SetConfig, and whatever follows the server comes after its
 * success. sent_ and sentAddress_ are rebuilt by each save and decide how the record's address
 * changes. Steps run through Do, which hands on address_ and the step's name.
 */
#include "app/camerasettings/SettingsWriter.h"

#include "app/camerasettings/ExchangeSteps.h"
#include "app/camerasettings/KeyCodings.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/camera/Gif89a.h"
#include "platform/network/NetworkSettings.h"
#include "platform/runtime/Clock.h"

#include <QDateTime>

#include <cmath>

namespace kestrum::camerasettings {

namespace {

// A number the key holds, 0 for none.
int Number(const ConfigValue* value)
{
    const std::int32_t* number = value ? std::get_if<std::int32_t>(value) : nullptr;
    return number ? *number : 0;
}

// The typed clock moved on by `seconds`; as typed when it is no date and time.
void MoveOn(std::int16_t& second, std::int16_t& minute, std::int16_t& hour, std::int16_t& day,
    std::int16_t& month, std::int16_t& year, long long seconds)
{
    // UTC keeps daylight saving out of the sum, so no typed hour is missing or doubled. With 15
    // seconds, 23:59:50 on 31 December 2023 becomes 00:00:05 on 1 January 2024.
    const QDateTime typed(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    if (seconds <= 0 || !typed.isValid())
        return;
    const QDateTime moved = typed.addSecs(seconds);
    // The fields are assigned only after this test, so a result past year 9999 leaves all six as
    // typed.
    if (moved.date().year() > 9999)
        return;
    second = static_cast<std::int16_t>(moved.time().second());
    minute = static_cast<std::int16_t>(moved.time().minute());
    hour = static_cast<std::int16_t>(moved.time().hour());
    day = static_cast<std::int16_t>(moved.date().day());
    month = static_cast<std::int16_t>(moved.date().month());
    year = static_cast<std::int16_t>(moved.date().year());
}

}  // namespace

SettingsWriter::SettingsWriter(
    PropertyControls& dialog, const LoadedState& loaded, const KeyEncoder& encoder)
    : dialog_(dialog), loaded_(loaded), encoder_(encoder)
{
}

bool SettingsWriter::Do(const char* what, const std::function<void()>& step)
{
    return Step(address_, what, step);
}

void SettingsWriter::Put(kcam::Gif89a& live, const std::string& key, int trigger, int output)
{
    // The id carries the trigger and output numbers and is the key into loaded_ and sent_, while
    // the control gets the bare key. Select must therefore have chosen the trigger and output
    // beforehand.
    const std::string id = KeyId(key, trigger, output);
    Do(id.c_str(), [&] {
        encoder_.Correct(id);
        std::optional<ConfigValue> value = encoder_.Encode(id);
        // Controls that encode as they did right after loading go back as the
        // server's own value, also one the dialog cannot show.
        const auto loaded = loaded_.keys.find(id);
        if (loaded != loaded_.keys.end() && value == loaded->second.shown)
            value = loaded->second.raw;
        // Without a value the control is not touched and sent_ gets no entry. sent_ is written
        // last, so a SetConfigValue that throws leaves none either.
        if (value) {
            live.SetConfigValue(key, ToVariant(key, *value));
            sent_[id] = *value;
        }
    });
}

void SettingsWriter::Select(kcam::Gif89a& live, const char* selector, int value)
{
    Do(selector,
        [&] { live.SetConfigValue(selector, kcom::Variant(static_cast<std::int16_t>(value))); });
}

SendResult SettingsWriter::SaveCameraSettings(std::int32_t mode, std::int32_t groups)
{
    PropertyMembers& m = dialog_.Members();
    const int row = ActiveCamera;
    Do("camera record", [&] { address_ = CamText(row, SysIPAddress); });
    kcam::Gif89a* control = nullptr;
    // Without the control nothing can be written, so this step's failure ends the save at once;
    // the results of the other steps are not looked at.
    if (!Do("live control", [&] { control = &cam(m.LiveCtrlIndex); }))
        return SendResult::Refused;
    kcam::Gif89a& live = *control;
    // Entries of an earlier call would otherwise pass for values written now, and the web port
    // below could come from them.
    sent_.clear();

    for (const char* key : {"SysName", "SysLocation", "SysAdminID", "SysAdminPassword"})
        Put(live, key);
    Put(live, "SysIPAssignment");

    // This key bypasses Put because the text sent is kept for the record update. It is cleared
    // first, so that a failure in AddressSent leaves it empty and the record counts as not moved.
    sentAddress_.clear();
    Do("SysIPAddress", [&] {
        sentAddress_ = AddressSent(dialog_.Text("txtSysIPAddress"), FactoryAddress());
        live.SetConfigValue("SysIPAddress", kcom::Variant(sentAddress_));
    });
    for (const char* key :
        {"SysSubnetMask", "SysDefaultGateway", "SysPPPoEServiceName", "SysPPPoEUserID",
            "SysPPPoEPassword", "SysDNS1IPAddress", "SysDNS2IPAddress", "WlanMode", "WlanESSID",
            "WlanChannel", "WlanWEPKeyHEX", "WlanWEPKey", "SysLEDControl", "SysActiveXLocation",
            "SysPortFlag", "SysWebServerPort", "SysGetImagePort", "ImageBrightness",
            "ImageContrast", "ImageHue", "ImageResolution", "ImageCompression", "ImageFrameRate",
            "ImageLightFreq", "DateMode", "DateSyncServer", "DateSyncProtocol", "DateSyncTimeZone"})
        Put(live, key);

    // Triggers and outputs count from 1 in the ids but from 0 in the selectors: the time of
    // trigger 2, output 1 is written under TriggerIndex 1 and TriggerOutputTimeIndex 0.
    for (int n = 1; n <= 2; ++n) {
        Select(live, "TriggerIndex", n - 1);
        for (const char* key :
            {"TriggerOption", "TriggerSMTPAddress", "TriggerMailSender", "TriggerMailReceiver",
                "TriggerSendingInterval", "TriggerSendingTimes", "TriggerOutputOption"})
            Put(live, key, n);
        for (int output = 1; output <= 2; ++output) {
            Select(live, "TriggerOutputTimeIndex", output - 1);
            Put(live, "TriggerOutputTime", n, output);
        }
    }

    // Stays false when the step fails before the assignment; -1 is the control's success value.
    // The return below leaves the login and the camera record as they were.
    bool sent = false;
    Do("SetConfig", [&] { sent = live.SetConfig(mode, groups) == -1; });
    if (!sent)
        return SendResult::Refused;

    // The server now holds the new account: later calls log in with it.
    Do("LoginUserName", [&] { live.LoginUserName(dialog_.Text("txtSysAdminID")); });
    Do("LoginPlainPassword", [&] { live.LoginPlainPassword(dialog_.Text("txtSysAdminPassword")); });
    if (m.AdministratorLogin)
        Do("administrator login", [&] {
            m.AdministratorLogin =
                PlainLogin {dialog_.Text("txtSysAdminID"), dialog_.Text("txtSysAdminPassword")};
        });
    // The record follows the server to the address it was sent to, and to
    // the web port it takes at its restart.
    Do("SysIPAddress", [&] {
        const bool moved = !sentAddress_.empty() && sentAddress_ != m.FirstIPAddress;
        int oldPort = 0, newPort = 0;
        // In mode 2 both ports stay 0, so a group write hands on no port change.
        if (mode == 1) {
            const auto loaded = loaded_.keys.find("SysWebServerPort");
            const auto written = sent_.find("SysWebServerPort");
            if (loaded != loaded_.keys.end()) {
                oldPort = Number(&loaded->second.raw);
                // 0 is what the dialog showed as the default port.
                if (oldPort == 0)
                    oldPort = std::stoi(kDefaultWebPort);
            }
            newPort = written == sent_.end() ? 0 : Number(&written->second);
        }
        SetCamText(row, SysIPAddress,
            FollowedAddress(CamText(row, SysIPAddress), moved ? sentAddress_ : std::string(),
                oldPort, newPort, knet::Settings().cameraWebPort));
    });
    // A clock set before a configuration the server then refused would be
    // the one change taken; after a full write the server restarts, and the
    // caller sets the clock once it is back.
    if (mode == 1 || SaveClock())
        return SendResult::Sent;
    return SendResult::ClockRefused;
}

bool SettingsWriter::SaveClock()
{
    // SaveClock can be called on its own after the restart, so it reads the address again. An
    // unchanged clock returns true without running SetClock.
    Do("camera record", [&] { address_ = CamText(ActiveCamera, SysIPAddress); });
    return !ClockChanged() || SetClock();
}

bool ClockEdited(const PropertyControls& dialog, const LoadedState& loaded)
{
    // Texts are compared, not numbers: 05 typed over a loaded 5 counts as an edit.
    for (std::size_t k = 0; k < kClockFields.size(); ++k)
        if (dialog.Text(kClockFields[k]) != loaded.clock[k])
            return true;
    // Stays -1 when neither option is chosen, which counts as a change unless the loaded mode is
    // -1 too.
    int dateMode = -1;
    for (int k = 0; k < 2 && dateMode < 0; ++k)
        if (dialog.Value(Element("optDateMode", k)))
            dateMode = k;
    return dateMode != loaded.dateMode;
}

bool SettingsWriter::ClockChanged()
{
    return CountsAsMet(address_, "clock fields", [&] { return ClockEdited(dialog_, loaded_); });
}

bool SettingsWriter::SetClock()
{
    for (const char* field : kClockFields)
        Do(field, [&] {
            if (dialog_.Text(field).empty())
                dialog_.SetText(field, "0");
        });
    kcam::Gif89a& preview = dialog_.camPreview();
    std::int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, weekday = 0, year = 0;
    // Only the weekday is used from this reading; the date and time sent come from the dialog.
    // When the control reports failure, weekday 0 is sent.
    Do("GetDateTime", [&] {
        if (preview.GetDateTime(second, minute, hour, day, month, weekday, year) != -1)
            weekday = 0;
    });
    bool set = false;
    Do("SetDateTime", [&] {
        std::int16_t s = FieldNumber(dialog_.Text("txtSecond"));
        std::int16_t mi = FieldNumber(dialog_.Text("txtMinute"));
        std::int16_t h = FieldNumber(dialog_.Text("txtHour"));
        std::int16_t d = FieldNumber(dialog_.Text("txtDate"));
        std::int16_t mo = FieldNumber(dialog_.Text("txtMonth"));
        std::int16_t y = FieldNumber(dialog_.Text("txtYear"));
        // Two DATE values differ in days, hence the factor: 0.0005 days is 43.2 seconds and rounds
        // to 43. MoveOn leaves the fields alone for a zero or negative difference.
        if (typedAt_)
            MoveOn(s, mi, h, d, mo, y, std::llround((rt::Now() - *typedAt_) * 86400.0));
        set = preview.SetDateTime(s, mi, h, d, mo, weekday, y) == -1;
    });
    return set;
}

}  // namespace kestrum::camerasettings
