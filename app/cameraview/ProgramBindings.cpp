/*
 * Binds the view's narrow interfaces to the program's global state and runtime services. Camera
 * reads and writes meet in Value, which checks the row, turns the property name into an index and
 * returns the table's own cell. Conversions happen on reading, while the setters replace the cell
 * together with its type. The other classes forward to the proxy globals, clocks, language table
 * and sleeper.
 */
#include "app/cameraview/ProgramBindings.h"

#include <QString>

#include <map>
#include <type_traits>
#include <variant>

#include "app/mainwindow/Clock.h"
#include "app/mainwindow/RunError.h"
#include "app/mainwindow/modGlobals.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/DateTime.h"

namespace kestrum::cameraview {

namespace {

int PropertyIndex(const std::string& name)
{
    // The name index is built once, on the first call, and reused afterwards. Lookup is exact, so
    // a name in different case raises the subscript error.
    static const std::map<std::string, int> indices = [] {
        std::map<std::string, int> m;
        for (int i = 0; i < kNumProperties; ++i)
            m.emplace(CamPropertyName(i), i);
        return m;
    }();
    const auto it = indices.find(name);
    if (it == indices.end())
        throw RunError(kErrSubscript, "Subscript out of range");
    return it->second;
}

CamValue& Value(int row, const std::string& property)
{
    // The limit is the table's capacity, not the number of configured cameras, so a row past
    // NumOfCamera but below kMaxCameras is accepted.
    if (row < 0 || row >= kMaxCameras)
        throw RunError(kErrSubscript, "Subscript out of range");
    return CamTable[static_cast<std::size_t>(row)]
        .Prop[static_cast<std::size_t>(PropertyIndex(property))]
        .Value;
}

}  // namespace

int GlobalCameraRecords::NumOfCamera() const
{
    // The namespace is spelled out because the method's own name hides the global inside the
    // class.
    return kestrum::NumOfCamera;
}

int GlobalCameraRecords::CtrlIndex(int row) const
{
    return Value(row, "CtrlIndex").toLong();
}

std::string GlobalCameraRecords::Text(int row, const std::string& property) const
{
    return Value(row, property).toText();
}

double GlobalCameraRecords::Number(int row, const std::string& property) const
{
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            // The type picks the branch at compile time: an empty cell gives 0, the text "12"
            // gives 12 and a date gives its serial. The bool test must come before the arithmetic
            // one, since bool is arithmetic too and true would otherwise give 1 instead of -1.
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? -1 : 0;
            else if constexpr (std::is_arithmetic_v<T>)
                return static_cast<double>(v);
            else if constexpr (std::is_same_v<T, std::string>) {
                const auto parsed = rt::ParseNumber(QString::fromStdString(v));
                if (!parsed)
                    throw RunError(kErrTypeMismatch, "Type mismatch");
                return *parsed;
            } else if constexpr (std::is_same_v<T, DateValue>)
                return v.serial;
            else
                throw RunError(kErrTypeMismatch, "Type mismatch");
        },
        Value(row, property).storage());
}

void GlobalCameraRecords::SetText(int row, const std::string& property, const std::string& value)
{
    Value(row, property) = CamValue(value);
}

void GlobalCameraRecords::SetInt16(int row, const std::string& property, std::int16_t value)
{
    // The cell takes over the value's 16-bit type, whatever type it held before.
    Value(row, property) = CamValue(value);
}

void GlobalCameraRecords::SetInt32(int row, const std::string& property, std::int32_t value)
{
    Value(row, property) = CamValue(value);
}

void GlobalCameraRecords::SetBool(int row, const std::string& property, bool value)
{
    Value(row, property) = CamValue(value);
}

std::int16_t GlobalProxyOptions::ProxyFlag() const
{
    return kestrum::ProxyFlag;
}

void GlobalProxyOptions::SetProxyFlag(std::int16_t value)
{
    kestrum::ProxyFlag = value;
}

std::string GlobalProxyOptions::ProxyHost() const
{
    return kestrum::ProxyHost;
}

std::int32_t GlobalProxyOptions::ProxyPort() const
{
    return kestrum::ProxyPort;
}

std::string ProgramClockText::NowText()
{
    return DateToText(ProgramClock().Now());
}

std::string ProgramClockText::TimeText()
{
    // Formats the runtime's time of day alone, whereas NowText formats the program clock's current
    // moment.
    return rt::DateText(rt::TimeOfDay()).toStdString();
}

std::string ProgramLanguageTexts::EntryGet(const std::string& section, const std::string& key)
{
    return LangText(section, key);
}

void BlockingSleeper::Sleep(int milliseconds)
{
    rt::Sleep(milliseconds);
}

}  // namespace kestrum::cameraview
