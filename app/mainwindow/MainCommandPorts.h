#pragma once
// The narrow views the main window's life cycle and its command dispatcher
// have of the timers and the tools beyond what the configuration already uses
// (MainWindowPorts.h). frmMain binds them; tests give fakes. The camera
// controls are the floor's cam(k) and camTemp() (app/program/Cameras.h).

#include "app/mainwindow/MainWindowPorts.h"
#include "app/program/MainWindow.h"

#include <cstdint>
#include <string>

namespace kestrum {

// The main window's timers (MainTimer is the floor's).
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
