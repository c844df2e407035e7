#pragma once
// The loose "variant" value of the camera record, the program options and the
// settings files: empty, 16/32-bit integer, boolean, double, text, date or a
// byte array (the enciphered form of a stored password).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kestrum {

// A date as the serial day number the program stores (days since 1899-12-30,
// the time of day as the fraction).
struct DateValue {
    double serial = 0.0;
    bool operator==(const DateValue&) const = default;
};

class CamValue {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Storage = std::variant<std::monostate, std::int16_t, std::int32_t, bool, double,
        std::string, DateValue, Bytes>;

    CamValue() = default;
    CamValue(std::int16_t v) : v_(v) { }
    CamValue(std::int32_t v) : v_(v) { }
    CamValue(bool v) : v_(v) { }
    CamValue(double v) : v_(v) { }
    CamValue(std::string v) : v_(std::move(v)) { }
    CamValue(const char* v) : v_(std::string(v)) { }
    CamValue(DateValue v) : v_(v) { }
    CamValue(Bytes v) : v_(std::move(v)) { }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isDate() const { return std::holds_alternative<DateValue>(v_); }
    bool isBytes() const { return std::holds_alternative<Bytes>(v_); }
    bool isNumber() const;

    // Equal to the empty value under loose comparison: never set, a number 0
    // of any type, False, or the zero-length text.
    bool isLooseEmpty() const;

    // Text form: numbers in decimal digits (C locale), texts unchanged, dates
    // as date texts, booleans "True"/"False", empty as "".
    std::string toText() const;
    // Whole number for flags and counts; texts are parsed; throws RunError 13
    // when the value has no number, 6 when it does not fit.
    std::int32_t toLong() const;
    std::int16_t toInteger() const;

    const Storage& storage() const { return v_; }
    template <class T>
    const T* get() const
    {
        return std::get_if<T>(&v_);
    }

    bool operator==(const CamValue&) const = default;

private:
    Storage v_;
};

// Date texts: short date yyyy/MM/dd, long time H:mm:ss, joined by one blank;
// a time of 0:00:00 gives the date alone, a date of 1899-12-30 the time alone.
std::string DateToText(DateValue d);
DateValue DateFromParts(int year, int month, int day, int hour, int minute, int second);
// Date part and time-of-day part of a date value, each as its text.
std::string DatePartText(DateValue d);
std::string TimePartText(DateValue d);
DateValue AddSeconds(DateValue d, int seconds);

}  // namespace kestrum
