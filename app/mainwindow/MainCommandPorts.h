#pragma once
// The narrow views the main window's life cycle and its command dispatcher
// have of the camera controls, the timers and the window beyond what the
// configuration already uses (MainWindowPorts.h). frmMain binds them; tests
// give fakes.

#include "MainWindowPorts.h"

#include <cstdint>
#include <string>

namespace kestrum {

// Members of the live controls cam(0..15) that commands and shutdown drive.
class ICameraCommands {
public:
    virtual ~ICameraCommands() = default;
    virtual void CaptureVideoStop(int i) = 0;
    virtual void SetTrigger1Output(int i, std::int32_t v) = 0;
    virtual void SetTrigger2Output(int i, std::int32_t v) = 0;
    virtual void SetLoginUserName(int i, const std::string& user) = 0;
    virtual void SetLoginStoredPassword(int i, const std::string& stored) = 0;
    virtual void Play(int i) = 0;
    virtual std::int16_t ProbeServer(int i) = 0;
    virtual std::int32_t ConnectStatus(int i) = 0;
    virtual std::int16_t CheckConnection(int i) = 0;
};

// The main window's scratch camera control camTemp, as far as the proxy
// prelude of the recording commands uses it.
class IScratchCamera {
public:
    virtual ~IScratchCamera() = default;
    virtual void SetUseProxy(std::int16_t v) = 0;
    virtual std::int16_t UseProxy() = 0;
    virtual void SetProxyServer(const std::string& host) = 0;
    virtual void SetProxyServerPort(std::int32_t port) = 0;
    virtual void SetServerAddress(const std::string& address) = 0;
};

enum class MainTimer { timer1, tmrMotion, tmrRecording, tmrStop };

class IMainTimers {
public:
    virtual ~IMainTimers() = default;
    virtual void SetEnabled(MainTimer timer, bool enabled) = 0;
    virtual bool Enabled(MainTimer timer) = 0;
};

// The toolbar's tools beyond enabled and checked.
class IToolReader {
public:
    virtual ~IToolReader() = default;
    // Checked state (1 or 0); throws when the layout has no such tool.
    virtual int Checked(const std::string& key) = 0;
    virtual void SetVisible(const std::string& key, bool visible) = 0;
};

}  // namespace kestrum
