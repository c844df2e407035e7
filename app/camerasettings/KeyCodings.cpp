/*
 * Translates between the raw numbers and texts of a camera server and what the dialog's fields,
 * options and lists show, mostly as pairs of functions for the two directions. Apart from the
 * factory address, which is read from the network settings, results depend on the arguments alone.
 * Typed text becomes a number through FieldNumber or FieldLong, which raise a run-time error on
 * bad input. List functions tie a position to a value, so both directions must work from the same
 * list.
 */
#include "app/camerasettings/KeyCodings.h"

#include "platform/network/NetworkSettings.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/RuntimeError.h"

#include <algorithm>
#include <cmath>

namespace kestrum::camerasettings {

namespace {

bool Bit(std::int32_t value, int bit)
{
    return ((value >> bit) & 1) != 0;
}

double NumberOf(const std::string& text)
{
    const auto n = rt::ParseNumber(QString::fromStdString(text));
    if (!n)
        rt::Raise(rt::kErrTypeMismatch);
    return *n;
}

}  // namespace

std::int16_t FieldNumber(const std::string& text)
{
    return rt::CInt(NumberOf(text));
}

std::int32_t FieldLong(const std::string& text)
{
    return rt::CLng(NumberOf(text));
}

std::optional<int> IpAssignmentMode(std::int16_t value)
{
    // Bit 0 is tested first, so a value with both bits set counts as manual.
    if (Bit(value, 0))
        return kIpManual;
    if (Bit(value, 1))
        return kIpAutomatic;
    return std::nullopt;
}

std::optional<int> IpAssignmentMethod(std::int16_t value)
{
    std::optional<int> method;
    // Runs upwards and overwrites, so the highest set bit wins: 0x0600 has bits 9 and 10 set and
    // gives kIpDHCP.
    for (int m = kIpRARP; m <= kIpPPPoE; ++m)
        if (Bit(value, 8 + m))
            method = m;
    return method;
}

std::int16_t IpAssignmentValue(int mode, int method)
{
    int value = 0;
    if (mode == kIpManual)
        value |= 1;
    else if (mode == kIpAutomatic)
        value |= 2;
    // A method of -1 adds no bit; automatic with DHCP gives 2 + 1024 = 1026.
    if (method >= kIpRARP && method <= kIpPPPoE)
        value |= 1 << (8 + method);
    return static_cast<std::int16_t>(value);
}

std::optional<int> ChoiceShown(std::int32_t value, int count)
{
    if (value >= 0 && value < count)
        return static_cast<int>(value);
    return std::nullopt;
}

std::string FactoryAddress()
{
    return knet::Settings().factoryAddress;
}

std::string AddressShown(const std::string& value, const std::string& placeholder)
{
    return value == "0.0.0.0" ? placeholder : value;
}

std::string AddressSent(const std::string& text, const std::string& placeholder)
{
    return text.empty() ? placeholder : text;
}

std::string FollowedAddress(const std::string& record, const std::string& host, int oldWebPort,
    int newWebPort, int defaultWebPort)
{
    const std::size_t colon = record.find(':');
    // The port keeps its colon, so an empty string means the record names none and reached the
    // server on the default web port.
    std::string port = colon == std::string::npos ? std::string() : record.substr(colon);
    int reached = defaultWebPort;
    if (!port.empty()) {
        const QString digits = QString::fromStdString(port.substr(1));
        bool ok = false;
        reached = digits.toInt(&ok);
        // An unreadable port becomes -1, which equals no real port, so its text is kept.
        if (!ok)
            reached = -1;
    }
    // With old port 80 and new port 8080, a record ending in ":80" now ends in ":8080", while one
    // ending in ":9000" keeps its port.
    if (newWebPort > 0 && newWebPort != oldWebPort && reached == oldWebPort)
        port = ":" + std::to_string(newWebPort);
    return (host.empty() ? record.substr(0, colon) : host) + port;
}

std::string EssidShown(const std::string& value)
{
    return value.empty() ? kAnyNetwork : value;
}

std::string EssidSent(const std::string& text)
{
    return text == kAnyNetwork ? std::string() : text;
}

bool WepKeyIsHex(std::int32_t flag)
{
    return Bit(flag, 8);
}

int WepKeyMaxLength(bool hex)
{
    return hex ? 26 : 13;
}

const char* WepKeyName(bool hex)
{
    return hex ? "WlanWEPKeyHEX" : "WlanWEPKey";
}

std::string WlanChannelInRange(const std::string& text)
{
    if (text.empty())
        return "14";
    std::int16_t channel = 14;
    // A number too large for 16 bits raises too, so "99999" ends as "14" just as a word does.
    try {
        channel = FieldNumber(text);
    } catch (const rt::RuntimeError&) {
        return "14";
    }
    if (channel > 14)
        return "14";
    if (channel < 1)
        return "1";
    return text;
}

bool PortFlagShown(std::int32_t value)
{
    return Bit(value, 0);
}

std::int16_t PortFlagValue(bool checked)
{
    // Sets bits 0 and 1 together, although PortFlagShown looks at bit 0 alone.
    return checked ? 3 : 0;
}

std::string PortShown(std::int32_t value, const std::string& defaultPort)
{
    return value == 0 ? defaultPort : std::to_string(value);
}

std::string ImageLevelClamped(const std::string& text)
{
    if (text.empty())
        return "64";
    // Text that is no number raises out of this function; WlanChannelInRange catches the same
    // error.
    const std::int16_t n = FieldNumber(text);
    if (n < 1)
        return "1";
    if (n > 128)
        return "128";
    return text;
}

bool IsCameraServer(const std::string& infoProtocol)
{
    return infoProtocol.size() >= 4 && infoProtocol[3] == '0';
}

std::string FamilyCode(const std::string& infoProtocol)
{
    // Six or seven characters give a code shorter than three, which cannot equal "001".
    return infoProtocol.size() >= 6 ? infoProtocol.substr(5, 3) : std::string();
}

ResolutionList ResolutionListFor(const std::string& infoProtocol)
{
    if (IsCameraServer(infoProtocol) && FamilyCode(infoProtocol) == "001")
        return {{"320 * 240", "640 * 480"}, 1, "str_lblHueA2"};
    return {{"160 * 120", "320 * 240", "640 * 480"}, 0, "str_lblHue"};
}

std::vector<int> FrameRates(bool kovra)
{
    if (kovra)
        return {0, 1, 2, 3, 5, 7, 9, 15, 20};
    return {0, 1, 5, 7, 15, 20};
}

int FrameRatePosition(int value, bool kovra)
{
    // The position depends on the edition: value 5 is at position 4 in the kovra list and at 2 in
    // the other. Reading and writing must therefore pass the same flag.
    const auto rates = FrameRates(kovra);
    const auto it = std::find(rates.begin(), rates.end(), value);
    return it == rates.end() ? -1 : static_cast<int>(it - rates.begin());
}

std::optional<int> FrameRateValue(int position, bool kovra)
{
    const auto rates = FrameRates(kovra);
    if (position < 0 || position >= static_cast<int>(rates.size()))
        return std::nullopt;
    return rates[static_cast<std::size_t>(position)];
}

LightFreqShown LightFreqFor(std::int32_t value)
{
    // Bit 0 fills both lightFreq and videoSource, since the value alone does not tell which kind
    // of server sent it.
    return {static_cast<int>(value & 1), static_cast<int>(value & 1), (value & 2) != 0 ? 1 : 0};
}

std::int32_t LightFreqValue(bool videoServer, int lightFreq, int videoSource, int videoStandard)
{
    if (!videoServer)
        return lightFreq;
    // A list without a selection (-1) counts as 0 here; source 1 with standard 1 gives 3.
    return (videoSource == 1 ? 1 : 0) + (videoStandard == 1 ? 2 : 0);
}

std::vector<std::string> TimeZoneEntries()
{
    std::vector<std::string> entries;
    // Position 0 is hour -12, so position and hour differ by 12 throughout; hour 0 reads "+0".
    for (int h = -12; h <= 13; ++h)
        entries.push_back((h < 0 ? "-" : "+") + std::to_string(std::abs(h)));
    return entries;
}

int TimeZoneMinutes(std::int16_t value)
{
    // The cast stops sign extension, so that bit 15 can be split off: 0x803C is 60 with the sign
    // bit and gives -60.
    const int raw = static_cast<std::uint16_t>(value);
    return (raw & 0x8000) != 0 ? -(raw & 0x7fff) : raw;
}

int TimeZonePosition(std::int16_t value)
{
    const int minutes = TimeZoneMinutes(value);
    // floor, also for negative minutes
    const int hours = minutes >= 0 ? minutes / 60 : -((-minutes + 59) / 60);
    return hours + 12;
}

std::optional<std::int16_t> TimeZoneValue(int position)
{
    if (position < 0 || position >= kTimeZoneEntries)
        return std::nullopt;
    const int minutes = (position - 12) * 60;
    // Position 10 gives -120 minutes, sent as 0x8078. Only whole hours come back, so a loaded -90
    // would be encoded as -120.
    if (minutes < 0)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(-minutes) | 0x8000);
    return static_cast<std::int16_t>(minutes);
}

std::int16_t TwoBoxValue(bool first, bool second)
{
    return static_cast<std::int16_t>((first ? 1 : 0) | (second ? 2 : 0));
}

int RecordRatePosition(std::int32_t rate)
{
    const auto* begin = std::begin(kRecordRates);
    const auto* it = std::find(begin, std::end(kRecordRates), rate);
    // An unknown rate falls back to entry 0, where FrameRatePosition would return -1.
    return it == std::end(kRecordRates) ? 0 : static_cast<int>(it - begin);
}

int RecordRateAt(int position)
{
    if (position < 0 || position >= static_cast<int>(std::size(kRecordRates)))
        rt::Raise(rt::kErrSubscript);
    return kRecordRates[position];
}

}  // namespace kestrum::camerasettings
