/*
 * Checks the text typed into the property dialog, group by group, and stops at the first entry
 * that breaks a rule. The plain cases are table rows that pair a field with a rule and two message
 * numbers; entries that need more than one box, a numeric range or the network are handled in
 * their own steps. A failure shows its message, opens the tab concerned and puts the focus in the
 * field, so the operator sees one problem at a time. Order matters: the day is judged by the year
 * and month checked before it, and the network is probed only after the address has passed as
 * text.
 */
#include "app/camerasettings/SettingsValidator.h"

#include "app/camerasettings/CameraProbe.h"
#include "app/camerasettings/KeyEncoder.h"
#include "app/camerasettings/SettingsWriter.h"
#include "app/foundation/modHelpFunc.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/ProgramServices.h"
#include "app/program/StorableText.h"
#include "app/program/modGlobals.h"
#include "platform/camera/Gif89a.h"
#include "platform/runtime/Conversions.h"
#include "platform/ui/MsgBox.h"

#include <QDate>
#include <QStringList>

namespace kestrum::camerasettings {

namespace {

constexpr const char* kSection = "frmProperty";
// The second line of a text that the profile could not keep.
constexpr int kBothQuotes = 79;

// The whole text has to fit the pattern; a matching part inside other characters is not enough.
bool Matches(const std::string& text, const QString& pattern)
{
    return modHelpFunc::RegExprMatchWhole(QString::fromStdString(text), pattern);
}

// The number completes the key of the language text: Msg(5) looks up "str_frmProperty_Msg5".
std::string Msg(int n)
{
    return LangText(kSection, "str_frmProperty_Msg" + std::to_string(n));
}

std::string TwoLines(int n, int m)
{
    return Msg(n) + "\r\n" + Msg(m);
}

}  // namespace

bool SingleByteText(const std::string& text)
{
    return Matches(text, modHelpFunc::kPatternAnyLatin1);
}

bool DottedAddress(const std::string& text)
{
    if (!Matches(text, modHelpFunc::kPatternIPAddress))
        return false;
    // The pattern lets a part reach 299.
    for (const QString& part : QString::fromStdString(text).split('.', Qt::SkipEmptyParts))
        if (part.toInt() > 255)
            return false;
    return true;
}

SettingsValidator::SettingsValidator(PropertyControls& dialog, const LoadedState& loaded)
    : dialog_(dialog), loaded_(loaded)
{
}

// Returns false in every case so that a check can report and leave in one statement. The tab is
// selected before the focus is set, so the field is on show by then. The two optional names are
// boxes to empty, one before and one after the focus moves; null leaves the boxes alone.
bool SettingsValidator::Fail(const std::string& message, const char* tab, const char* field,
    const char* emptyBeforeFocus, const char* emptyAfterFocus)
{
    MsgBox(message, vbOKOnly);
    dialog_.SelectTab(tab);
    if (emptyBeforeFocus)
        dialog_.SetText(emptyBeforeFocus, "");
    dialog_.FocusAndSelect(field);
    if (emptyAfterFocus)
        dialog_.SetText(emptyAfterFocus, "");
    return false;
}

bool SettingsValidator::FailCheck(const Check& check)
{
    return Fail(TwoLines(check.first, check.second), check.tab, check.field);
}

// Reads the field afresh from the dialog and reports nothing itself; the caller passes the same
// row to FailCheck.
bool SettingsValidator::Passes(const Check& check) const
{
    const std::string text = dialog_.Text(check.field);
    switch (check.rule) {
    case Rule::SingleByte:
        return SingleByteText(text);
    case Rule::Digits:
        return Matches(text, modHelpFunc::kPatternDigits);
    case Rule::Dotted:
        return DottedAddress(text);
    case Rule::Port: {
        if (!Matches(text, modHelpFunc::kPatternDigits))
            return false;
        // An empty box takes the default port; 0 is no port.
        if (text.empty())
            return true;
        // Leading zeros are skipped before the length is measured: "00080" counts as 80 and
        // passes, "65536" has five digits but is too large, and "000" has no other digit and
        // fails. The order of the tests protects the conversion: substr would throw on npos, and
        // the limit of five digits keeps stoi from overflowing.
        const std::size_t first = text.find_first_not_of('0');
        return first != std::string::npos && text.size() - first <= 5 &&
            std::stoi(text.substr(first)) <= 65535;
    }
    // Digits are required in any case, but the range counts only once the clock has been edited.
    case Rule::Clock:
        return Matches(text, modHelpFunc::kPatternDigits) &&
            (!ClockEdited(dialog_, loaded_) || ClockFieldInRange(check.field));
    }
    return false;
}

bool SettingsValidator::ClockFieldInRange(const std::string& field) const
{
    // Empty text or a number too large for int becomes -1, which lies below the lowest value of
    // every range here.
    const auto number = [this](const char* name) {
        bool ok = false;
        const int n = QString::fromStdString(dialog_.Text(name)).toInt(&ok);
        return ok ? n : -1;
    };
    const int value = number(field.c_str());
    if (field == "txtYear")
        return value >= 1 && value <= 9999;
    if (field == "txtMonth")
        return value >= 1 && value <= 12;
    if (field == "txtDate") {
        // The year and the month were checked before the day.
        const QDate first(number("txtYear"), number("txtMonth"), 1);
        return first.isValid() && value >= 1 && value <= first.daysInMonth();
    }
    if (field == "txtHour")
        return value >= 0 && value <= 23;
    return value >= 0 && value <= 59;  // minute, second
}

// Both bounds are allowed values. Text that is not numeric is turned away before Val converts it.
bool SettingsValidator::InRange(const char* field, double low, double high) const
{
    const QString text = QString::fromStdString(dialog_.Text(field));
    if (!rt::IsNumeric(text))
        return false;
    const double value = rt::Val(text);
    return value >= low && value <= high;
}

// Returns true only when every step has passed. Each failing step has already told the operator
// why, so the caller needs no message of its own.
bool SettingsValidator::ValidateSettings()
{
    PropertyControls& d = dialog_;
    // This edition holds the system name and location to a narrower pattern and explains a failure
    // with text 17 instead of 5. The name must be filled in under either edition.
    const bool kovra = KovraEdition();

    const Check adminId {"General", "txtSysAdminID", Rule::SingleByte, 56, 5};
    if (!Passes(adminId))
        return FailCheck(adminId);
    // The administrator ID becomes the camera's stored login user.
    if (!IsStorableText(d.Text("txtSysAdminID")))
        return Fail(TwoLines(56, kBothQuotes), "General", "txtSysAdminID");
    // A mismatch and an unsuitable character share one message. The confirmation is emptied, so it
    // has to be typed again.
    const std::string password = d.Text("txtSysAdminPassword");
    if (password != d.Text("txtSysAdminPasswordConfirm") || !SingleByteText(password))
        return Fail(
            TwoLines(57, 58), "General", "txtSysAdminPassword", "txtSysAdminPasswordConfirm");
    const std::string name = d.Text("txtSysName");
    if (kovra ? name.empty() || !Matches(name, modHelpFunc::kPatternWordOrEmpty)
              : name.empty() || !SingleByteText(name))
        return Fail(TwoLines(4, kovra ? 17 : 5), "General", "txtSysName");
    if (!IsStorableText(name))
        return Fail(TwoLines(4, kBothQuotes), "General", "txtSysName");
    const std::string location = d.Text("txtSysLocation");
    if (kovra ? !Matches(location, modHelpFunc::kPatternWordOrEmpty) : !SingleByteText(location))
        return Fail(TwoLines(6, kovra ? 17 : 5), "General", "txtSysLocation");
    if (!IsStorableText(location))
        return Fail(TwoLines(6, kBothQuotes), "General", "txtSysLocation");

    const Check address {"IPAssignment", "txtSysIPAddress", Rule::Dotted, 7, 8};
    // The empty text, which a mask or a gateway may be, is no address to send.
    if (d.Text("txtSysIPAddress").empty() || !Passes(address))
        return FailCheck(address);
    // True means a conflict here, the reverse of the other checks, and the message has already
    // been shown.
    if (AddressInUse())
        return false;

    static const Check network[] = {
        {"IPAssignment", "txtSysSubnetMask", Rule::Dotted, 9, 8},
        {"IPAssignment", "txtSysDefaultGateway", Rule::Dotted, 10, 8},
        {"DNS", "txtSysDNS1IPAddress", Rule::Dotted, 11, 8},
        {"DNS", "txtSysDNS2IPAddress", Rule::Dotted, 12, 8},
        {"Wireless", "txtWlanESSID", Rule::SingleByte, 13, 5},
        {"Wireless", "txtWlanChannel", Rule::Digits, 14, 15},
    };
    for (const auto& check : network)
        if (!Passes(check))
            return FailCheck(check);
    if (!WepKey())
        return false;

    // Keep the year and month rows above the day row, because the day's upper limit is worked out
    // from those two boxes.
    static const Check rest[] = {
        {"Misc", "txtSysActiveXLocation", Rule::SingleByte, 23, 5},
        {"Misc", "txtSysWebServerPort", Rule::Port, 24, 15},
        {"Misc", "txtSysGetImagePort", Rule::Port, 25, 15},
        {"Image", "txtImageBrightness", Rule::Digits, 26, 15},
        {"Image", "txtImageContrast", Rule::Digits, 27, 15},
        {"Image", "txtImageHue", Rule::Digits, 28, 15},
        {"DateTime", "txtDateSyncServer", Rule::SingleByte, 29, 5},
        {"DateTime", "txtYear", Rule::Clock, 30, 15},
        {"DateTime", "txtMonth", Rule::Clock, 31, 15},
        {"DateTime", "txtDate", Rule::Clock, 32, 15},
        {"DateTime", "txtHour", Rule::Clock, 33, 15},
        {"DateTime", "txtMinute", Rule::Clock, 34, 15},
        {"DateTime", "txtSecond", Rule::Clock, 35, 15},
        {"Trigger1", "txtTrigger1SMTPServer", Rule::SingleByte, 36, 5},
        {"Trigger1", "txtTrigger1SenderEMail", Rule::SingleByte, 37, 5},
        {"Trigger1", "txtTrigger1ReceiverEMail", Rule::SingleByte, 38, 5},
        {"Trigger1", "txtTrigger1SendingInterval", Rule::Digits, 39, 15},
        {"Trigger1", "txtTrigger1SendingTimes", Rule::Digits, 40, 15},
        {"Trigger1", "txtTrigger1Output1Time", Rule::Digits, 41, 15},
        {"Trigger1", "txtTrigger1Output2Time", Rule::Digits, 42, 15},
        {"Trigger2", "txtTrigger2SMTPServer", Rule::SingleByte, 43, 5},
        {"Trigger2", "txtTrigger2SenderEMail", Rule::SingleByte, 44, 5},
        {"Trigger2", "txtTrigger2ReceiverEMail", Rule::SingleByte, 45, 5},
        {"Trigger2", "txtTrigger2SendingInterval", Rule::Digits, 46, 15},
        {"Trigger2", "txtTrigger2SendingTimes", Rule::Digits, 47, 15},
        {"Trigger2", "txtTrigger2Output1Time", Rule::Digits, 48, 15},
        {"Trigger2", "txtTrigger2Output2Time", Rule::Digits, 49, 15},
    };
    for (const auto& check : rest)
        if (!Passes(check))
            return FailCheck(check);

    // These limits are numeric ranges, which no table rule covers: 10 and 30 pass for the time, 9
    // and 31 do not. Text 67 opens both messages and the second line differs.
    if (!InRange("txtLimitTime", 10, 30))
        return Fail(TwoLines(67, 68), "Recording1", "txtLimitTime");
    if (!InRange("txtLimitFileSize", 10, 50))
        return Fail(TwoLines(67, 69), "Recording1", "txtLimitFileSize");
    return true;
}

// Checks the key against the selected format first and against its confirmation second, so a
// mismatch is reported only for a well-formed key. With neither format selected the key is not
// examined at all.
bool SettingsValidator::WepKey()
{
    PropertyControls& d = dialog_;
    const bool ascii = d.Value(Element("optWEPKeyFormat", 0));
    const bool hex = !ascii && d.Value(Element("optWEPKeyFormat", 1));
    if (!ascii && !hex)
        return true;
    const std::string key = d.Text("txtWlanWEPKey");
    if (!Matches(key, ascii ? modHelpFunc::kPatternWepKeyText : modHelpFunc::kPatternWepKeyHex)) {
        // The second and third numbered lines depend on the format: texts 18 and 19 for a text
        // key, 21 and 22 for a hexadecimal one.
        const int second = ascii ? 18 : 21;
        const std::string message =
            Msg(16) + "\r\n1. " + Msg(17) + "\r\n2. " + Msg(second) + "\r\n3. " + Msg(second + 1);
        return Fail(message, "Wireless", "txtWlanWEPKey", nullptr, "txtWlanWEPKeyConfirm");
    }
    if (key != d.Text("txtWlanWEPKeyConfirm"))
        return Fail(TwoLines(59, 60), "Wireless", "txtWlanWEPKey", nullptr, "txtWlanWEPKeyConfirm");
    return true;
}

// Returns true when the typed address is taken, after telling the operator. An address equal to
// FirstIPAddress is accepted without a probe. Otherwise the live control is borrowed for the
// probe, so its playing state and server address have to be put back on every path after that.
bool SettingsValidator::AddressInUse()
{
    PropertyControls& d = dialog_;
    PropertyMembers& m = d.Members();
    const std::string address = d.Text("txtSysIPAddress");
    if (address == m.FirstIPAddress)
        return false;

    HourglassScope hourglass;
    kcam::Gif89a& live = cam(m.LiveCtrlIndex);
    // Noted before Stop, since afterwards the control could no longer tell whether it had been
    // playing.
    const bool wasPlaying = live.PlayState() != 0;
    live.Stop();
    // The camera itself at the typed address (back there late from an
    // earlier write) is no conflict.
    const Answerer answerer = WhoAnswers(live, address, CamText(ActiveCamera, SysMACAddress));
    // An answer that cannot be attributed counts as a conflict, just like one from another device.
    const bool answered = answerer == Answerer::Other || answerer == Answerer::Unknown;
    // The address comes from the camera record, not from the box, and is set before Play so that
    // the preview resumes from the camera's stored address.
    live.ServerAddress(CamText(ActiveCamera, SysIPAddress));
    if (wasPlaying)
        live.Play();
    if (!answered)
        return false;
    MsgBox(address + "\r\n" + LangText("General", "str_Msg3"), vbOKOnly + vbCritical);
    d.SelectTab("IPAssignment");
    d.FocusAndSelect("txtSysIPAddress");
    return true;
}

}  // namespace kestrum::camerasettings
