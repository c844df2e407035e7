/*
 * Ties each settings control to the bits an edit to it sets, and keeps those bits in two masks
 * owned by the caller. FindTracked turns a control name into a table entry, FlagChange adds that
 * entry's bits to the masks, and ImageChanged reads the masks back for the image group. The table
 * is built on first use and not changed afterwards. The wireless channel check stands apart and
 * works on its text alone.
 */
#include "app/propertydialog/ChangeTracking.h"

#include "app/foundation/modBitOps.h"
#include "app/propertydialog/NumberText.h"

#include <initializer_list>

namespace kestrum::propertydialog {

namespace {

// A name should be entered once, because FindTracked stops at the first match and would not reach
// a second entry. Option arrays go in without an index, since FindTracked strips it before
// comparing.
std::vector<TrackedControl> BuildTable()
{
    std::vector<TrackedControl> t;
    const auto add = [&t](std::initializer_list<const char*> names, ChangeEvent event, int group,
                         int sub) {
        for (const char* n : names)
            t.push_back({n, event, group, sub});
    };
    using E = ChangeEvent;
    // Settings that only the full write sends.
    add({"txtSysName", "txtSysLocation", "txtSysAdminID", "txtSysAdminPassword"}, E::Change,
        kGroupRestart, kNoSubGroup);
    add({"txtSysIPAddress", "txtSysSubnetMask", "txtSysDefaultGateway", "txtSysPPPoEServiceName",
            "txtSysPPPoEUserID", "txtSysPPPoEPassword"},
        E::Change, kGroupRestart, kNoSubGroup);
    add({"optManuallyAssign", "optAutomaticAssign", "optRARP", "optBOOTP", "optDHCP", "optPPPoE"},
        E::Click, kGroupRestart, kNoSubGroup);
    add({"txtSysDNS1IPAddress", "txtSysDNS2IPAddress"}, E::Change, kGroupRestart, kNoSubGroup);
    add({"txtWlanESSID", "txtWlanChannel", "txtWlanWEPKey", "txtWlanWEPKeyConfirm"}, E::Change,
        kGroupRestart, kNoSubGroup);
    add({"optConnectionMode", "optWEPKeyFormat"}, E::Click, kGroupRestart, kNoSubGroup);
    add({"txtSysActiveXLocation", "txtSysWebServerPort", "txtSysGetImagePort"}, E::Change,
        kGroupRestart, kNoSubGroup);
    add({"chkSysPortFlag", "optSysLEDControl"}, E::Click, kGroupRestart, kNoSubGroup);
    add({"lstUser"}, E::ListEdit, kGroupRestart, kNoSubGroup);
    // Image group.
    add({"txtImageBrightness", "txtImageContrast", "txtImageHue"}, E::Change, kGroupLive,
        kSubGroupImage);
    add({"cboImageResolution", "cboImageFrameRate", "cboImageCompression", "cboImageLightFreq",
            "cboVideoSource", "cboVideoStandard"},
        E::Validate, kGroupLive, kSubGroupImage);
    // Date and time group.
    add({"txtYear", "txtMonth", "txtDate", "txtHour", "txtMinute", "txtSecond",
            "txtDateSyncServer"},
        E::Change, kGroupLive, kSubGroupDateTime);
    add({"optDateMode", "optDateSyncProtocol"}, E::Click, kGroupLive, kSubGroupDateTime);
    add({"cboDateSyncTimeZone"}, E::Validate, kGroupLive, kSubGroupDateTime);
    // Triggers group, the same eleven controls on both trigger tabs.
    for (const char* n : {"1", "2"}) {
        for (const char* f :
            {"txtTrigger#SMTPServer", "txtTrigger#SenderEMail", "txtTrigger#ReceiverEMail",
                "txtTrigger#SendingInterval", "txtTrigger#SendingTimes", "txtTrigger#Output1Time",
                "txtTrigger#Output2Time", "chkTrigger#SendEMail", "chkTrigger#TriggerOutput",
                "chkTrigger#Output1", "chkTrigger#Output2"}) {
            // The tab number replaces the mark: txtTrigger#SMTPServer becomes
            // txtTrigger1SMTPServer, then txtTrigger2SMTPServer. Every name in this list needs a
            // '#', because replace throws when find returns npos.
            std::string name = f;
            name.replace(name.find('#'), 1, n);
            const ChangeEvent event = name.starts_with("chk") ? E::Click : E::Change;
            t.push_back({name, event, kGroupLive, kSubGroupTriggers});
        }
    }
    return t;
}

}  // namespace

const std::vector<TrackedControl>& TrackedControls()
{
    // Built on the first call and kept until the program ends, so the pointers FindTracked hands
    // out into it stay valid.
    static const std::vector<TrackedControl> table = BuildTable();
    return table;
}

// The index is cut at the last underscore, so "optDateMode_1" is looked up as "optDateMode". Names
// without the opt prefix, or with nothing after the underscore, are compared whole. The comparison
// is case-sensitive.
const TrackedControl* FindTracked(std::string_view controlName)
{
    std::string_view base = controlName;
    // An option array's element: name_index.
    if (const auto us = base.rfind('_');
        us != std::string_view::npos && base.starts_with("opt") && us + 1 < base.size())
        base = base.substr(0, us);
    for (const TrackedControl& c : TrackedControls())
        if (c.control == base)
            return &c;
    return nullptr;
}

void FlagChange(
    std::int32_t& changedGroups, std::int32_t& changedSubGroups, const TrackedControl& control)
{
    modBitOps::BitSetLong(changedGroups, static_cast<std::uint8_t>(control.groupBit));
    // The test for kNoSubGroup must come before the cast: -1 as an unsigned byte would be bit
    // number 255.
    if (control.groupBit == kGroupLive && control.subGroupBit != kNoSubGroup)
        modBitOps::BitSetLong(changedSubGroups, static_cast<std::uint8_t>(control.subGroupBit));
}

// Both bits are needed, because the live group is also flagged by date, time and trigger edits.
bool ImageChanged(std::int32_t changedGroups, std::int32_t changedSubGroups)
{
    return modBitOps::BitTestLong(changedGroups, kGroupLive) &&
        modBitOps::BitTestLong(changedSubGroups, kSubGroupImage);
}

// The result is always text to put in the field. "15" gives "14", "0" gives "1" and "6" comes back
// unchanged.
std::string ValidateWlanChannel(const std::string& text)
{
    if (text.empty())
        return "14";
    const std::optional<std::int16_t> n = TextToInteger(text);
    if (!n || *n > 14)
        return "14";
    if (*n < 1)
        return "1";
    return text;
}

}  // namespace kestrum::propertydialog
