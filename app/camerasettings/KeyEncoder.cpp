/*
 * Holds a table from key id to two functions: one reads the controls and returns the value to
 * send, the other, where present, writes the corrected text back into the field. The constructor
 * fills the table once; Encode and Correct look up an id and run its function, so the controls are
 * read at the moment of the call. For number fields and image levels both functions apply the same
 * rule, so Encode gives the same value before and after Correct. Conversion errors pass through to
 * the caller.
 */
#include "app/camerasettings/KeyEncoder.h"

#include "app/camerasettings/KeyCodings.h"
#include "app/foundation/modBitOps.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/RuntimeError.h"

namespace kestrum::camerasettings {

bool KovraEdition()
{
    // Compared on each call, so the frame-rate list used for encoding follows the language setting
    // of that moment.
    return LanguageConfig == "kovra";
}

// The stored functions refer to the dialog, and one of them to this object, so the dialog must
// outlive the encoder and the encoder must stay where it was built. The first resolution value is
// held by reference too: when loading builds another list, encoding follows without a new encoder.
KeyEncoder::KeyEncoder(PropertyControls& dialog, const int& resolutionFirstValue)
    : dialog_(dialog), resolutionFirstValue_(resolutionFirstValue)
{
    PropertyControls& d = dialog_;
    const auto text = [&d](const char* field) { return d.Text(field); };

    // Each of these keys has a text box named "txt" plus the key, and its text is sent unchanged.
    for (const char* key : {"SysName", "SysLocation", "SysAdminID", "SysAdminPassword",
             "SysPPPoEServiceName", "SysPPPoEUserID", "SysPPPoEPassword", "SysDNS1IPAddress",
             "SysDNS2IPAddress", "SysActiveXLocation", "DateSyncServer"})
        AddText(key, std::string("txt") + key);

    Add("SysIPAssignment", [&d]() -> std::optional<ConfigValue> {
        int mode = -1;
        if (d.Value("optManuallyAssign"))
            mode = kIpManual;
        else if (d.Value("optAutomaticAssign"))
            mode = kIpAutomatic;
        int method = -1;
        // The order must match IpMethod, because the index becomes the method's bit.
        const char* methods[] = {"optRARP", "optBOOTP", "optDHCP", "optPPPoE"};
        for (int m = kIpRARP; m <= kIpPPPoE; ++m)
            if (d.Value(methods[m]))
                method = m;
        return IpAssignmentValue(mode, method);
    });
    Add("SysSubnetMask", [text]() -> std::optional<ConfigValue> {
        return AddressSent(text("txtSysSubnetMask"), kDefaultSubnetMask);
    });
    Add("SysDefaultGateway", [text]() -> std::optional<ConfigValue> {
        return AddressSent(text("txtSysDefaultGateway"), kDefaultGateway);
    });

    // With no option selected WlanMode is still sent, as 0, while the choices given std::nullopt
    // are left out.
    AddChoice("WlanMode", "optConnectionMode", 3, 0);
    Add("WlanESSID",
        [text]() -> std::optional<ConfigValue> { return EssidSent(text("txtWlanESSID")); });
    Add(
        "WlanChannel",
        [text]() -> std::optional<ConfigValue> {
            // The range rule is applied here as well, so the value is in range even if Correct has
            // not run.
            return FieldNumber(WlanChannelInRange(text("txtWlanChannel")));
        },
        [&d] { d.ValidateWlanChannel(); });
    // Both WEP keys read the same text box, and element 1 of the format options decides between
    // them. At most one of the two is written, and neither when no format is selected.
    Add("WlanWEPKeyHEX", [&d]() -> std::optional<ConfigValue> {
        if (d.Value(Element("optWEPKeyFormat", 1)))
            return d.Text("txtWlanWEPKey");
        return std::nullopt;
    });
    Add("WlanWEPKey", [&d]() -> std::optional<ConfigValue> {
        if (!d.Value(Element("optWEPKeyFormat", 1)) && d.Value(Element("optWEPKeyFormat", 0)))
            return d.Text("txtWlanWEPKey");
        return std::nullopt;
    });
    AddChoice("SysLEDControl", "optSysLEDControl", 3, std::nullopt);
    Add("SysPortFlag",
        [&d]() -> std::optional<ConfigValue> { return PortFlagValue(d.Value("chkSysPortFlag")); });
    // The wide flag lets ports above 32767 through, which a 16-bit conversion would refuse.
    AddNumber("SysWebServerPort", "txtSysWebServerPort", kDefaultWebPort, true);
    AddNumber("SysGetImagePort", "txtSysGetImagePort", kDefaultImagePort, true);

    for (const char* key : {"ImageBrightness", "ImageContrast", "ImageHue"}) {
        const std::string field = std::string("txt") + key;
        Add(
            key,
            [&d, field]() -> std::optional<ConfigValue> {
                return FieldNumber(ImageLevelClamped(d.Text(field)));
            },
            [&d, field] {
                const std::string clamped = ImageLevelClamped(d.Text(field));
                // The field is written only when the clamp changed its text, so a value in range
                // is left untouched. Text that is no number raises here as it does in the
                // encoding.
                if (clamped != d.Text(field))
                    d.SetText(field, clamped);
            });
    }
    Add("ImageResolution", [this, &d]() -> std::optional<ConfigValue> {
        const int position = d.ListIndex("cboImageResolution");
        if (position < 0)
            return std::nullopt;
        // When the list starts at value 1, position 0 is sent as 1; when it starts at 0, position
        // and value are equal.
        return position + resolutionFirstValue_;
    });
    Add("ImageCompression", [&d]() -> std::optional<ConfigValue> {
        const int position = d.ListIndex("cboImageCompression");
        if (position < 0)
            return std::nullopt;
        return position;
    });
    Add("ImageFrameRate", [&d]() -> std::optional<ConfigValue> {
        const auto value = FrameRateValue(d.ListIndex("cboImageFrameRate"), KovraEdition());
        if (!value)
            return std::nullopt;
        return *value;
    });
    Add("ImageLightFreq", [&d]() -> std::optional<ConfigValue> {
        // On a video server the key is built from two lists and is written even when neither has a
        // selection; otherwise an empty selection leaves the key out.
        if (modBitOps::BitTestLong(d.Members().DeviceType, kDeviceVideoServer))
            return LightFreqValue(
                true, -1, d.ListIndex("cboVideoSource"), d.ListIndex("cboVideoStandard"));
        const int position = d.ListIndex("cboImageLightFreq");
        if (position < 0)
            return std::nullopt;
        return position;
    });

    AddChoice("DateMode", "optDateMode", 2, std::nullopt);
    AddChoice("DateSyncProtocol", "optDateSyncProtocol", 2, std::nullopt);
    Add("DateSyncTimeZone", [&d]() -> std::optional<ConfigValue> {
        const auto value = TimeZoneValue(d.ListIndex("cboDateSyncTimeZone"));
        if (!value)
            return std::nullopt;
        return *value;
    });

    // Both triggers share one naming scheme: for n = 2 the key "TriggerOption#2" reads the box
    // "chkTrigger2SendEMail". The id has to come from KeyId, so that it matches the ids used for
    // lookup.
    for (int n = 1; n <= 2; ++n) {
        const std::string t = "Trigger" + std::to_string(n);
        Add(KeyId("TriggerOption", n), [&d, t]() -> std::optional<ConfigValue> {
            return TwoBoxValue(
                d.Value("chk" + t + "SendEMail"), d.Value("chk" + t + "TriggerOutput"));
        });
        AddText(KeyId("TriggerSMTPAddress", n), "txt" + t + "SMTPServer");
        AddText(KeyId("TriggerMailSender", n), "txt" + t + "SenderEMail");
        AddText(KeyId("TriggerMailReceiver", n), "txt" + t + "ReceiverEMail");
        // Interval, times and output times are 16-bit fields: an empty box counts as 0, and a
        // number above 32767 raises an overflow.
        AddNumber(KeyId("TriggerSendingInterval", n), "txt" + t + "SendingInterval", "0");
        AddNumber(KeyId("TriggerSendingTimes", n), "txt" + t + "SendingTimes", "0");
        Add(KeyId("TriggerOutputOption", n), [&d, t]() -> std::optional<ConfigValue> {
            return TwoBoxValue(d.Value("chk" + t + "Output1"), d.Value("chk" + t + "Output2"));
        });
        AddNumber(KeyId("TriggerOutputTime", n, 1), "txt" + t + "Output1Time", "0");
        AddNumber(KeyId("TriggerOutputTime", n, 2), "txt" + t + "Output2Time", "0");
    }
}

void KeyEncoder::Add(const std::string& id, std::function<std::optional<ConfigValue>()> encode,
    std::function<void()> correct)
{
    // A second entry under the same id replaces the first.
    entries_[id] = Entry {std::move(encode), std::move(correct)};
}

void KeyEncoder::AddText(const std::string& id, const std::string& field)
{
    PropertyControls& d = dialog_;
    Add(id, [&d, field]() -> std::optional<ConfigValue> { return d.Text(field); });
}

void KeyEncoder::AddNumber(
    const std::string& id, const std::string& field, const std::string& whenEmpty, bool wide)
{
    PropertyControls& d = dialog_;
    Add(
        id,
        [&d, field, whenEmpty, wide]() -> std::optional<ConfigValue> {
            std::string text = d.Text(field);
            if (text.empty())
                text = whenEmpty;
            if (!wide)
                return FieldNumber(text);
            // A port: 32768..65535 go as 32-bit numbers, beyond is no port.
            const std::int32_t port = FieldLong(text);
            if (port < 0 || port > 65535)
                rt::Raise(rt::kErrOverflow);
            return port;
        },
        [&d, field, whenEmpty] {
            if (d.Text(field).empty())
                d.SetText(field, whenEmpty);
        });
}

void KeyEncoder::AddChoice(
    const std::string& id, const std::string& array, int count, std::optional<std::int32_t> none)
{
    PropertyControls& d = dialog_;
    Add(id, [&d, array, count, none]() -> std::optional<ConfigValue> {
        // The lowest selected element wins and its index is the value, so count has to cover the
        // whole option array.
        for (int k = 0; k < count; ++k)
            if (d.Value(Element(array, k)))
                return k;
        if (!none)
            return std::nullopt;
        return *none;
    });
}

std::optional<ConfigValue> KeyEncoder::Encode(const std::string& id) const
{
    const auto it = entries_.find(id);
    // An unknown id raises here, since an empty result would be taken for "not written"; Correct
    // ignores an unknown id.
    if (it == entries_.end())
        rt::Raise(rt::kErrInvalidCall, "No control writes the key " + id);
    return it->second.encode();
}

void KeyEncoder::Correct(const std::string& id) const
{
    const auto it = entries_.find(id);
    // Keys without a correction hold an empty function, and calling that would throw.
    if (it != entries_.end() && it->second.correct)
        it->second.correct();
}

}  // namespace kestrum::camerasettings
