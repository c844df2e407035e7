#pragma once
// Narrow views of the program-wide state and services that the camera view
// and the camera refresh use: the camera table, the proxy options, the
// sleeper, the clock and the language table. The main window binds them to
// its globals; tests give fakes. Message boxes go through the ui platform's
// MsgBox, which tests script.

#include <cstdint>
#include <string>

namespace kestrum::cameraview {

// Rows 0..NumOfCamera-1 of the camera table, properties by their names.
class CameraRecords {
public:
    virtual ~CameraRecords() = default;
    virtual int NumOfCamera() const = 0;
    virtual int CtrlIndex(int row) const = 0;
    // The value converted to text, or compared as a number.
    virtual std::string Text(int row, const std::string& property) const = 0;
    virtual double Number(int row, const std::string& property) const = 0;
    virtual void SetText(int row, const std::string& property, const std::string& value) = 0;
    virtual void SetInt16(int row, const std::string& property, std::int16_t value) = 0;
    virtual void SetInt32(int row, const std::string& property, std::int32_t value) = 0;
    virtual void SetBool(int row, const std::string& property, bool value) = 0;
};

// ProxyFlag, ProxyHost and ProxyPort of the program options.
class ProxyOptions {
public:
    virtual ~ProxyOptions() = default;
    virtual std::int16_t ProxyFlag() const = 0;
    virtual void SetProxyFlag(std::int16_t value) = 0;
    virtual std::string ProxyHost() const = 0;
    virtual std::int32_t ProxyPort() const = 0;
};

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void Sleep(int milliseconds) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time as text, as every stored time is kept.
    virtual std::string NowText() = 0;
    // The current time of day as text, as notices show it.
    virtual std::string TimeText() = 0;
};

class LanguageTexts {
public:
    virtual ~LanguageTexts() = default;
    virtual std::string EntryGet(const std::string& section, const std::string& key) = 0;
};

}  // namespace kestrum::cameraview
