/*
 * Holds the property dialog's fixed data and answers lookups on it: the tabs, the language key
 * behind each control caption, and the font rule and sizes for a control name. The tab and caption
 * tables are function-local statics handed out by const reference, so callers share one copy that
 * is built at the first call. Most keys and many font rules are derived from the control's name,
 * so renaming a control can change both its caption key and its font.
 */
#include "app/propertydialog/PropertyTexts.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace kestrum::propertydialog {

const std::array<TabInfo, 13>& Tabs()
{
    // The array order is the tab order, so a new tab shifts the position of those after it. The
    // selecting key and the caption key are not always the same word: "Users" goes with
    // str_tab_User and "Recording1" with str_tab_Recording.
    static const std::array<TabInfo, 13> tabs = {{
        {"General", "General", "str_tab_General"},
        {"IPAssignment", "IP Assignment", "str_tab_IPAssignment"},
        {"DNS", "DNS", "str_tab_DNS"},
        {"Wireless", "Wireless", "str_tab_Wireless"},
        {"Misc", "Misc", "str_tab_Misc"},
        {"Image", "Image", "str_tab_Image"},
        {"Users", "User", "str_tab_User"},
        {"DateTime", "Date/Time", "str_tab_DateTime"},
        {"Trigger1", "Trigger 1", "str_tab_Trigger1"},
        {"Trigger2", "Trigger 2", "str_tab_Trigger2"},
        {"Information", "Information", "str_tab_Information"},
        {"Tools", "Tools", "str_tab_Tools"},
        {"Recording1", "Recording", "str_tab_Recording"},
    }};
    return tabs;
}

std::string CaptionKey(const std::string& control)
{
    // Plain concatenation: "cmdOK" gives "str_cmdOK", and an array element keeps its index, as in
    // "str_optDateMode_0". Nothing checks that the language table has the key.
    return "str_" + control;
}

namespace {

std::vector<Caption> BuildCaptions()
{
    std::vector<Caption> c;
    // For controls whose key follows from their name; the name is written once and the pair is
    // built from it.
    const auto byRule = [&c](std::initializer_list<const char*> names) {
        for (const char* n : names)
            c.push_back({n, CaptionKey(n)});
    };
    // General
    byRule({"lblCameraName", "lblLocation", "frameAdministrator", "lblAdminID", "lblAdminPassword",
        "lblAdminPasswordConfirm"});
    // IP Assignment
    byRule({"optManuallyAssign", "lblIPAddress", "lblSubnetMask", "lblDefaultGateway",
        "optAutomaticAssign", "optRARP", "optBOOTP", "optDHCP", "optPPPoE", "lblServiceName",
        "lblUserID", "lblPassword"});
    // DNS
    byRule({"lblDNSServer1", "lblDNSServer2"});
    // Wireless
    byRule(
        {"frameConnectionMode", "optConnectionMode_0", "optConnectionMode_1", "optConnectionMode_2",
            "lblNetworkNameESSID", "lblWirelessChannel", "frameWEPKey", "lblFormat",
            "optWEPKeyFormat_0", "optWEPKeyFormat_1", "lblEncryptionWEPKey", "lblConfirmWEPKey"});
    // Misc
    byRule({"frameLEDControl", "optSysLEDControl_0", "optSysLEDControl_1", "optSysLEDControl_2",
        "lblActiveXControlLocation", "chkSysPortFlag", "lblWebServer", "lblTransferImage"});
    // Image
    byRule({"framePreview", "lblBrightness", "lblContrast", "lblHue", "lblResolution",
        "lblCompression", "lblFrameRate", "lblLightFreq", "lblVideoSource", "lblVideoStandard"});
    // User
    byRule({"cmdAddUser", "cmdDeleteUser"});
    // Date/Time
    byRule({"optDateMode_0", "optDateMode_1", "lblTimeServerIPAddress", "lblProtocol",
        "optDateSyncProtocol_0", "optDateSyncProtocol_1", "lblTimeZone", "lblHours", "lblDate",
        "lblTime"});
    // Trigger 1 and 2, with one unit text for all six seconds labels.
    for (const std::string n : {"1", "2"}) {
        const std::string t = "Trigger" + n;
        for (const std::string f : {"chk#SendEMail", "lbl#SMTPServerAddress",
                 "lbl#SenderEMailAddress", "lbl#ReceiverEMailAddress", "lbl#SendingInterval",
                 "lbl#SendingTimes", "chk#TriggerOutput", "chk#Output1", "chk#Output2"}) {
            std::string name = f;
            // With n "1", "lbl#SendingTimes" becomes "lblTrigger1SendingTimes". Every pattern in
            // the list needs its '#': without one, find returns npos and replace throws
            // std::out_of_range.
            name.replace(name.find('#'), 1, t);
            c.push_back({name, CaptionKey(name)});
        }
        // These bypass CaptionKey, which would give lblTrigger1Seconds_0 a key of its own instead
        // of the shared str_lblSeconds.
        for (int i = 0; i < 3; ++i)
            c.push_back({"lbl" + t + "Seconds_" + std::to_string(i), "str_lblSeconds"});
    }
    // Information
    byRule({"lblModal", "lblFirmwareVersion", "lblMACAddress", "lblInfoIPAddress"});
    // Tools
    byRule({"frameReset", "lblReset", "lblFactoryReset", "frameUpdateFirmware", "lblFirmware",
        "cmdReset", "cmdFactoryReset", "cmdBrowse", "cmdUpdateFirmware"});
    // Recording
    byRule({"Frame3", "Frame6", "Frame5", "Frame16", "optByFileSize", "Label9", "optByTime",
        "Label8", "lblKBytesPerSecond", "Label6", "optFullTime", "optDynamic", "optNone",
        "optSchedule", "optMotion", "cmdScheduleSetting", "cmdMotionActiveSetting"});
    // Below the tabs
    byRule({"cmdOK", "cmdApply", "cmdCancel"});
    return c;
}

bool OneOf(const std::string& name, std::initializer_list<const char*> names)
{
    // Compares the whole name by content and with case, so "Cdlg" does not match "cdlg".
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

}  // namespace

const std::vector<Caption>& ControlCaptions()
{
    static const std::vector<Caption> captions = BuildCaptions();
    return captions;
}

// Works on the name alone, and the first matching test decides. Case matters: "Frame3" keeps its
// designed font through the digit at index 5, while "frameReset" is Small. A name that matches
// nothing, such as "lblHue", ends as Normal, and so does a misspelt one, without any error.
FontRule FontRuleOf(const std::string& control)
{
    if (control == "tab")
        return FontRule::TabFont;
    if (control == "lstUser")
        return FontRule::ListFontName;
    // Numbered frames, sliders, up-downs, the preview and the hidden ROM row.
    const bool numberedFrame = control.starts_with("Frame") && control.size() > 5 &&
        std::isdigit(static_cast<unsigned char>(control[5]));
    if (numberedFrame || control.starts_with("sli") || control.starts_with("ud") ||
        OneOf(control, {"camPreview", "cdlg", "lblInfoROMvision", "lblDevROMvision"}))
        return FontRule::Keep;
    if (control.starts_with("chk") || control.starts_with("frame"))
        return FontRule::Small;
    // Settles every cmd name here: "cmdOK" is Small, and the two buttons that open a setting from
    // the Recording tab are Normal.
    if (control.starts_with("cmd"))
        return OneOf(control, {"cmdScheduleSetting", "cmdMotionActiveSetting"}) ? FontRule::Normal
                                                                                : FontRule::Small;
    // Exceptions among the combo boxes and option buttons, which otherwise fall through to Normal,
    // as optManuallyAssign does.
    if (OneOf(control,
            {"cboDateSyncTimeZone", "cboImageCompression", "cboImageFrameRate", "cboImageLightFreq",
                "cboImageResolution", "optRARP", "optBOOTP", "optDHCP", "optPPPoE"}))
        return FontRule::Small;
    return FontRule::Normal;
}

FontSizes SizesOf(FontRule rule)
{
    // Only the Japanese size depends on the rule: Small gives {8.75, 400, 8.25}, every other rule
    // {9.0, 400, 8.25}. Keep gets sizes as well, so a caller has to test for it before applying
    // them.
    return {rule == FontRule::Small ? 8.75 : 9.0, 400, 8.25};
}

}  // namespace kestrum::propertydialog
