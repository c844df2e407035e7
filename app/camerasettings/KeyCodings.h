#pragma once
// How each configuration key of a camera server is shown in the property
// dialog and how the dialog's controls turn back into the key's value. Pure
// functions: a server value in, what a control shows out, and back.
//
// "Changes nothing" on loading is an empty optional: the control keeps what
// it showed. On writing, an empty optional means the key is not written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::camerasettings {

// The placeholders the dialog shows for "0.0.0.0": the address shows the
// factory address (a setting of the program, "192.168.0.20" by default).
std::string FactoryAddress();
inline constexpr const char* kDefaultSubnetMask = "255.255.255.0";
inline constexpr const char* kDefaultGateway = "192.168.0.1";
inline constexpr const char* kDefaultWebPort = "80";
inline constexpr const char* kDefaultImagePort = "8481";
inline constexpr const char* kAnyNetwork = "Any";

// DeviceType bits.
inline constexpr std::uint8_t kDeviceVideoServer = 28;
inline constexpr std::uint8_t kDeviceWireless = 29;

// The number in a field: its text as a 16-bit (or 32-bit) integer, blanks and
// a sign allowed, halves to the even neighbour. No number raises run-time
// error 13, one out of range 6.
std::int16_t FieldNumber(const std::string& text);
std::int32_t FieldLong(const std::string& text);

// ---- SysIPAssignment: bit 0 manual, bit 1 automatic; bits 8..11 the method.
enum IpMode { kIpManual = 0, kIpAutomatic = 1 };
enum IpMethod { kIpRARP = 0, kIpBOOTP = 1, kIpDHCP = 2, kIpPPPoE = 3 };
// The address mode the value selects.
std::optional<int> IpAssignmentMode(std::int16_t value);
// The method the value selects: the highest of bits 8..11 that is set.
std::optional<int> IpAssignmentMethod(std::int16_t value);
// mode and method are the selected options (-1: none); every selected method
// adds its bit, so manual with DHCP still selected gives 1025.
std::int16_t IpAssignmentValue(int mode, int method);

// ---- Choices shown by an option array (WlanMode, SysLEDControl, DateMode,
// DateSyncProtocol): a value 0..count-1 selects that element.
std::optional<int> ChoiceShown(std::int32_t value, int count);

// ---- Addresses with a placeholder: "0.0.0.0" is shown as the placeholder;
// an empty box sends it.
std::string AddressShown(const std::string& value, const std::string& placeholder);
std::string AddressSent(const std::string& text, const std::string& placeholder);

// ---- The camera record's address, "a.b.c.d" or "a.b.c.d:port" (the web
// port; without one the control's default web port), after a full write the
// server took: `host` (empty: the record's own) with the record's port, which
// moves to the new web port when the record reached the server on the old.
std::string FollowedAddress(const std::string& record, const std::string& host, int oldWebPort,
    int newWebPort, int defaultWebPort);

// ---- WlanESSID: the empty name shows as "Any", exactly "Any" sends "".
std::string EssidShown(const std::string& value);
std::string EssidSent(const std::string& text);

// ---- WlanWEPFlag: bit 8 set is a hexadecimal key (26 characters, key
// WlanWEPKeyHEX), else an ASCII one (13 characters, key WlanWEPKey).
bool WepKeyIsHex(std::int32_t flag);
int WepKeyMaxLength(bool hex);
const char* WepKeyName(bool hex);

// ---- WlanChannel: the channel check's rule, 1..14; an empty box, a number
// above 14 or no number gives "14", below 1 "1".
std::string WlanChannelInRange(const std::string& text);

// ---- SysPortFlag: bit 0 ticks the box; ticked sends 3, clear 0.
bool PortFlagShown(std::int32_t value);
std::int16_t PortFlagValue(bool checked);

// ---- Ports: 0 is shown as the default port; an empty box is first set to it.
std::string PortShown(std::int32_t value, const std::string& defaultPort);

// ---- Image levels (brightness, contrast, hue): an empty box becomes "64",
// a number below 1 "1", above 128 "128". The field's text after the clamp.
std::string ImageLevelClamped(const std::string& text);

// ---- ImageResolution. The list that InfoProtocol chooses: camera servers
// (position 4 "0") of family "001" (positions 6..8) get two entries whose
// values start at 1; every other server three entries from 0.
struct ResolutionList {
    std::vector<std::string> entries;
    int firstValue = 0;
    const char* hueLabelKey = "str_lblHue";
};
ResolutionList ResolutionListFor(const std::string& infoProtocol);
// The camera-server test and the family code; a short string has neither.
bool IsCameraServer(const std::string& infoProtocol);
std::string FamilyCode(const std::string& infoProtocol);

// ---- ImageFrameRate: the list by edition; the value selects the entry that
// shows it (-1: none), and a position sends the entry's value.
std::vector<int> FrameRates(bool kovra);
int FrameRatePosition(int value, bool kovra);
std::optional<int> FrameRateValue(int position, bool kovra);

// ---- ImageLightFreq: bit 0 light frequency or video source, bit 1 the
// video standard (PAL) on a video server.
struct LightFreqShown {
    int lightFreq = 0;
    int videoSource = 0;
    int videoStandard = 0;
};
LightFreqShown LightFreqFor(std::int32_t value);
std::int32_t LightFreqValue(bool videoServer, int lightFreq, int videoSource, int videoStandard);

// ---- DateSyncTimeZone: minutes as sign and magnitude (bit 15 = negative);
// the list holds the 26 whole hours "-12" .. "+13".
inline constexpr int kTimeZoneEntries = 26;
std::vector<std::string> TimeZoneEntries();
int TimeZoneMinutes(std::int16_t value);
int TimeZonePosition(std::int16_t value);
// No selection, or a position outside the list, sends nothing.
std::optional<std::int16_t> TimeZoneValue(int position);

// ---- TriggerOption, TriggerOutputOption: bit 0 and bit 1 each tick a box;
// a clear bit leaves its box as it was.
std::int16_t TwoBoxValue(bool first, bool second);

// ---- The data-rate list of the recording tab (KB/s, 0 = no limit).
inline constexpr int kRecordRates[] = {0, 50, 100, 200, 400, 800, 1600};
// RecordRate selects its entry; any other value the first ("Normal").
int RecordRatePosition(std::int32_t rate);
// The rate of an entry; raises run-time error 9 outside the list.
int RecordRateAt(int position);

}  // namespace kestrum::camerasettings
