/*
 * Turns the loose variant into text or whole numbers and builds, shifts and prints serial dates.
 * Each conversion visits the stored alternative and picks its branch at compile time, so the
 * closing else serves just the number types not named before it. toInteger narrows the result of
 * toLong, which itself goes through double. A byte array has no loose meaning here and ends in a
 * type mismatch.
 */
#include "app/program/CamValue.h"

#include "app/program/RunError.h"

#include "platform/runtime/Conversions.h"
#include "platform/runtime/DateTime.h"

#include <QString>

#include <limits>

namespace kestrum {

std::string DatePartText(DateValue d)
{
    return rt::DateText(rt::DateOnly(d.serial)).toStdString();
}
std::string TimePartText(DateValue d)
{
    return rt::DateText(rt::TimeOnly(d.serial)).toStdString();
}
std::string DateToText(DateValue d)
{
    return rt::DateText(d.serial).toStdString();
}

DateValue DateFromParts(int year, int month, int day, int hour, int minute, int second)
{
    return {rt::Combine(rt::DateSerial(year, month, day), rt::TimeSerial(hour, minute, second))};
}

DateValue AddSeconds(DateValue d, int seconds)
{
    // The LL factor makes the product 64-bit: 3000000 seconds are 3000000000 ms, more than an int
    // can hold.
    return {rt::AddMilliseconds(d.serial, seconds * 1000LL)};
}

// Booleans count as numbers; dates and texts do not, although toLong accepts a date and a text
// that parses.
bool CamValue::isNumber() const
{
    return std::holds_alternative<std::int16_t>(v_) || std::holds_alternative<std::int32_t>(v_) ||
        std::holds_alternative<double>(v_) || std::holds_alternative<bool>(v_);
}

// A date is never empty, even at serial 0, and the text "0" is not empty either. Bytes throw
// instead of answering false, so ask isBytes first where they may occur.
bool CamValue::isLooseEmpty() const
{
    return std::visit(
        [](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, std::string>)
                return v.empty();
            else if constexpr (std::is_same_v<T, bool>)
                return !v;
            else if constexpr (std::is_same_v<T, DateValue>)
                return false;
            else if constexpr (std::is_same_v<T, Bytes>)
                throw RunError(kErrTypeMismatch, "Type mismatch");
            else
                return v == 0;
        },
        v_);
}

std::string CamValue::toText() const
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // Bool and double need their own branches before the last one: std::to_string would
            // give "1" for True and "2.500000" for 2.5.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, double>)
                return rt::NumberText(v).toStdString();
            else if constexpr (std::is_same_v<T, DateValue>)
                return DateToText(v);
            else if constexpr (std::is_same_v<T, Bytes>)
                throw RunError(kErrTypeMismatch, "Type mismatch");
            else
                return std::to_string(v);
        },
        v_);
}

// Double is the common step because it holds every 32-bit integer exactly. True becomes -1, as in
// Basic, and a date gives its serial, time fraction included.
std::int32_t CamValue::toLong() const
{
    double d = std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<T, std::string>) {
                const auto parsed = rt::ParseNumber(QString::fromStdString(v));
                if (!parsed)
                    throw RunError(kErrTypeMismatch, "Type mismatch");
                return *parsed;
            } else if constexpr (std::is_same_v<T, bool>)
                return v ? -1 : 0;
            else if constexpr (std::is_same_v<T, DateValue>)
                return v.serial;
            else if constexpr (std::is_same_v<T, Bytes>)
                throw RunError(kErrTypeMismatch, "Type mismatch");
            else
                return static_cast<double>(v);
        },
        v_);
    // The double may still have a fraction or lie outside 32 bits; CLng settles both.
    return rt::CLng(d);
}

std::int16_t CamValue::toInteger() const
{
    std::int32_t v = toLong();
    // Checked before the cast, which would otherwise wrap silently: 40000 passes toLong but would
    // come out as -25536.
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        throw RunError(kErrOverflow, "Overflow");
    return static_cast<std::int16_t>(v);
}

}  // namespace kestrum
