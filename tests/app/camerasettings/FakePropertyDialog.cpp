/*
 * Keeps the state of a property dialog in plain maps, so that the exchange can run without a form.
 * The constructor registers the controls, option groups, list entries, path rows and tabs; later
 * calls look names up and raise an error on an unknown one, PathChecked excepted. Setters for
 * texts, option values and list positions change the state first and then append to one shared
 * log, whose order tests can compare. Clearing or filling lists, moving sliders and editing path
 * rows leave no log entry.
 */
#include "tests/app/camerasettings/FakePropertyDialog.h"

#include "app/camerasettings/KeyCodings.h"

#include <algorithm>

namespace kestrum::camerasettings::testing {

namespace {

// Being marked as never returning, it lets the lookups below use their iterator straight after the
// check.
[[noreturn]] void NoSuch(const std::string& what)
{
    rt::Raise(35601, "Element not found: " + what);
}

}  // namespace

// The order of the steps counts: At raises for a name that has not been added, so the controls and
// option groups are registered before their starting values are set.
FakePropertyDialog::FakePropertyDialog(kcam::Gif89a& preview) : preview_(preview)
{
    for (const char* name : {"txtSysName", "txtSysLocation", "txtSysAdminID", "txtSysAdminPassword",
             "txtSysAdminPasswordConfirm", "txtSysIPAddress", "txtSysSubnetMask",
             "txtSysDefaultGateway", "txtSysPPPoEServiceName", "txtSysPPPoEUserID",
             "txtSysPPPoEPassword", "txtSysDNS1IPAddress", "txtSysDNS2IPAddress", "txtWlanESSID",
             "txtWlanChannel", "txtWlanWEPKey", "txtWlanWEPKeyConfirm", "txtSysActiveXLocation",
             "chkSysPortFlag", "txtSysWebServerPort", "txtSysGetImagePort", "cboImageResolution",
             "cboImageFrameRate", "cboImageCompression", "cboImageLightFreq", "cboVideoSource",
             "cboVideoStandard", "cboDisplayDate", "txtImageBrightness", "txtImageContrast",
             "txtImageHue", "sliImageBrightness", "sliImageContrast", "sliImageHue", "lblHue",
             "txtDateSyncServer", "cboDateSyncTimeZone", "txtYear", "txtMonth", "txtDate",
             "txtHour", "txtMinute", "txtSecond", "lblDevServerModel", "lblDevFWVersion",
             "lblDevMACAddress", "lblDevIPAddress", "lblDevROMvision", "txtLimitFileSize",
             "udLimitFileSize", "txtLimitTime", "udLimitTime", "cboKBytesPerSecond"})
        Add(name);
    // Both trigger tabs have the same controls, so the names are made from patterns:
    // "chk#SendEMail" becomes "chkTrigger1SendEMail" and "chkTrigger2SendEMail".
    for (int n = 1; n <= 2; ++n) {
        const std::string t = "Trigger" + std::to_string(n);
        for (const char* name :
            {"chk#SendEMail", "txt#SMTPServer", "txt#SenderEMail", "txt#ReceiverEMail",
                "txt#SendingInterval", "txt#SendingTimes", "chk#TriggerOutput", "chk#Output1",
                "txt#Output1Time", "chk#Output2", "txt#Output2Time"}) {
            std::string s = name;
            s.replace(s.find('#'), 1, t);
            Add(s);
        }
    }
    // Options in one inner list exclude each other. The control arrays are appended below, and the
    // loop after that turns every group member into a control.
    groups_ = {
        {"optManuallyAssign", "optAutomaticAssign"},
        {"optRARP", "optBOOTP", "optDHCP", "optPPPoE"},
        {"optByFileSize", "optByTime"},
        {"optFullTime", "optDynamic"},
        {"optNone", "optSchedule", "optMotion"},
    };
    // Array options get their names from Element, such as "optConnectionMode_0" to
    // "optConnectionMode_2" for a count of 3.
    for (const auto& [array, count] :
        std::vector<std::pair<std::string, int>> {{"optConnectionMode", 3}, {"optWEPKeyFormat", 2},
            {"optSysLEDControl", 3}, {"optDateMode", 2}, {"optDateSyncProtocol", 2}}) {
        std::vector<std::string> group;
        for (int k = 0; k < count; ++k)
            group.push_back(Element(array, k));
        groups_.push_back(group);
    }
    for (const auto& group : groups_)
        for (const auto& option : group)
            Add(option);
    // Set directly rather than through SetValue, so the log starts empty. Groups without an entry
    // here, such as the recording ones, start with no option on.
    for (const char* option : {"optManuallyAssign", "optConnectionMode_0", "optWEPKeyFormat_0",
             "optSysLEDControl_0", "optDateMode_0", "optDateSyncProtocol_0"})
        At(option).value = true;

    At("txtSysWebServerPort").text = "80";
    At("txtSysGetImagePort").text = "8481";
    At("txtWlanWEPKey").maxLength = 26;
    At("txtWlanWEPKeyConfirm").maxLength = 26;
    // cboImageResolution and cboImageFrameRate get no entries here, so until AddItem fills them
    // SetListIndex accepts nothing but -1 for them.
    At("cboImageCompression").items = {"Very Low", "Low", "Medium", "High", "Very High"};
    At("cboImageLightFreq").items = {"50 Hz", "60 Hz"};
    At("cboVideoSource").items = {"S-Video", "Composite"};
    At("cboVideoStandard").items = {"NTSC", "PAL"};
    At("cboDisplayDate").items = {"No Display", "Opaque Mode", "Transparent Mode"};
    At("cboKBytesPerSecond").items = {"Normal", "50", "100", "200", "400", "800", "1600"};
    At("cboDateSyncTimeZone").items = TimeZoneEntries();
    // The subscript alone creates an empty row. Rows "Path1" to "Path4" must exist beforehand,
    // since SetPathText raises for an unknown row instead of adding it.
    for (int k = 1; k <= 4; ++k)
        paths_["Path" + std::to_string(k)];
    tabs_ = {"General", "IPAssignment", "DNS", "Wireless", "Misc", "Image", "Users", "DateTime",
        "Trigger1", "Trigger2", "Information", "Tools", "Recording1"};
}

// Uses find rather than the subscript operator, which would quietly create a control for a
// misspelt name.
FakePropertyDialog::Control& FakePropertyDialog::At(const std::string& name)
{
    const auto it = controls_.find(name);
    if (it == controls_.end())
        NoSuch(name);
    return it->second;
}

const FakePropertyDialog::Control& FakePropertyDialog::At(const std::string& name) const
{
    const auto it = controls_.find(name);
    if (it == controls_.end())
        NoSuch(name);
    return it->second;
}

// Returns the whole group, the option itself included, or an empty list for a control that belongs
// to no group, such as a check box.
std::vector<std::string> FakePropertyDialog::GroupOf(const std::string& option) const
{
    for (const auto& group : groups_)
        if (std::find(group.begin(), group.end(), option) != group.end())
            return group;
    return {};
}

std::string FakePropertyDialog::Text(const std::string& control) const
{
    return At(control).text;
}

// Cuts the text to maxLength as an edit field would, where 0 means no limit. The log receives the
// shortened text: with a limit of 13, a key of 26 characters is stored and logged as its first 13.
void FakePropertyDialog::SetText(const std::string& control, const std::string& text)
{
    Control& c = At(control);
    c.text = c.maxLength > 0 && static_cast<int>(text.size()) > c.maxLength
        ? text.substr(0, static_cast<std::size_t>(c.maxLength))
        : text;
    log_.push_back("SetText " + control + "=" + c.text);
}

// Skips the maxLength cut as well as the log, so a test can put in a text longer than SetText
// would store. An unknown control name still raises.
void FakePropertyDialog::Type(const std::string& control, const std::string& text)
{
    At(control).text = text;
}

// Applies to later SetText calls; a text already in the control is not shortened, so the limit has
// to be set before the text.
void FakePropertyDialog::SetMaxLength(const std::string& control, int length)
{
    At(control).maxLength = length;
}

int FakePropertyDialog::MaxLength(const std::string& control) const
{
    return At(control).maxLength;
}

bool FakePropertyDialog::Value(const std::string& control) const
{
    return At(control).value;
}

// Turning an option on first clears its whole group, itself included, so its own value must be set
// after the loop. Turning "optDHCP" on clears "optRARP", "optBOOTP" and "optPPPoE". Turning one
// off selects no other, which can leave a group with nothing on. The log names just the control
// passed in, not those cleared.
void FakePropertyDialog::SetValue(const std::string& control, bool on)
{
    Control& c = At(control);
    if (on)
        for (const auto& other : GroupOf(control))
            At(other).value = false;
    c.value = on;
    log_.push_back("SetValue " + control + "=" + (on ? "1" : "0"));
}

void FakePropertyDialog::Clear(const std::string& list)
{
    Control& c = At(list);
    c.items.clear();
    // Without this the old position could point past the emptied list.
    c.listIndex = -1;
}

void FakePropertyDialog::AddItem(const std::string& list, const std::string& text)
{
    At(list).items.push_back(text);
}

int FakePropertyDialog::ListCount(const std::string& list) const
{
    return static_cast<int>(At(list).items.size());
}

std::vector<std::string> FakePropertyDialog::Items(const std::string& list) const
{
    return At(list).items;
}

int FakePropertyDialog::ListIndex(const std::string& list) const
{
    return At(list).listIndex;
}

// Accepts -1 for no selection up to the last entry, so -1 to 4 for a list of five. The size is
// cast to int because in an unsigned comparison -1 would count as a huge number and be refused. A
// refused index changes nothing and is not logged.
void FakePropertyDialog::SetListIndex(const std::string& list, int index)
{
    Control& c = At(list);
    if (index < -1 || index >= static_cast<int>(c.items.size()))
        rt::Raise(380, "Invalid property value");
    c.listIndex = index;
    log_.push_back("SetListIndex " + list + "=" + std::to_string(index));
}

int FakePropertyDialog::Position(const std::string& control) const
{
    return At(control).position;
}

void FakePropertyDialog::SetPosition(const std::string& control, int value)
{
    At(control).position = value;
}

// An unknown row raises, but a column never written in a known row reads as an empty text.
std::string FakePropertyDialog::PathText(const std::string& rowKey, int subItem) const
{
    const auto it = paths_.find(rowKey);
    if (it == paths_.end())
        NoSuch(rowKey);
    const auto sub = it->second.find(subItem);
    return sub == it->second.end() ? std::string() : sub->second;
}

void FakePropertyDialog::SetPathText(
    const std::string& rowKey, int subItem, const std::string& text)
{
    const auto it = paths_.find(rowKey);
    if (it == paths_.end())
        NoSuch(rowKey);
    it->second[subItem] = text;
}

void FakePropertyDialog::SetPathChecked(const std::string& rowKey, bool checked)
{
    if (paths_.find(rowKey) == paths_.end())
        NoSuch(rowKey);
    if (checked)
        checkedPaths_.insert(rowKey);
    else
        checkedPaths_.erase(rowKey);
}

// Unlike the setter, this does not check the row: an unknown key simply reads as unchecked.
bool FakePropertyDialog::PathChecked(const std::string& rowKey) const
{
    return checkedPaths_.count(rowKey) != 0;
}

void FakePropertyDialog::SelectTab(const std::string& key)
{
    if (tabs_.count(key) == 0)
        NoSuch(key);
    tab_ = key;
    log_.push_back("SelectTab " + key);
}

void FakePropertyDialog::FocusAndSelect(const std::string& control)
{
    // Called just for its check, so an unknown name raises before the focus changes.
    At(control);
    focused_ = control;
    log_.push_back("FocusAndSelect " + control);
}

// Unreadable or empty text counts as 14, and numbers are clamped to 1 to 14: "0" becomes "1" and
// "99999" becomes "14". SetText runs only when the text changes, so a valid channel adds no
// SetText entry to the log.
void FakePropertyDialog::ValidateWlanChannel()
{
    log_.push_back("ValidateWlanChannel");
    const std::string text = Text("txtWlanChannel");
    int channel = 14;
    try {
        channel = std::stoi(text);
    } catch (...) {
    }
    const std::string fixed = std::to_string(std::clamp(channel, 1, 14));
    if (fixed != text)
        SetText("txtWlanChannel", fixed);
}

void FakePropertyDialog::Hide()
{
    hidden_ = true;
    log_.push_back("Hide");
}

// Logs before running the callback, so a test's onProgress already finds the entry. The callback
// runs inside this call and may be left unset.
void FakePropertyDialog::ShowProgress(const std::string& caption, int opTimeMs)
{
    log_.push_back("ShowProgress " + caption + " " + std::to_string(opTimeMs));
    if (onProgress)
        onProgress(opTimeMs);
}

}  // namespace kestrum::camerasettings::testing
