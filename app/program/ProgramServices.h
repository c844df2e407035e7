#pragma once
// The program services that every subsystem shares, each in one place:
//   message boxes      MsgBox and the vb* constants (platform/ui/MsgBox.h)
//   clock and sleeper  rt::Now(), rt::Sleep() (platform/runtime/Clock.h)
//   language texts     LangText(section, key) (app/program/modGlobals.h)
//   camera table       CamProp / CamText / ... (app/program/CamAccess.h)
//   camera controls    cam(k), CamOfRow(row), camTemp() (app/program/Cameras.h)
//   the windows        MainWindow(), CamView() (app/program/MainWindow.h)
// and here: letting pending window messages run, and the scope guards of
// the pairs that must always be undone.

#include <cstdint>

namespace kestrum {

// Lets pending window messages run once (Basic's DoEvents). The program
// runs Qt's event loop; tests install their own.
class IPendingMessages {
public:
    virtual ~IPendingMessages() = default;
    virtual void DoEvents() = 0;
};
// Installs (not owned; nullptr: Qt's) and returns the previous one.
IPendingMessages* SetPendingMessages(IPendingMessages* messages);
void DoEvents();

// CommandBusy := True for the life of the guard, False after it.
class CommandBusyScope {
public:
    CommandBusyScope();
    ~CommandBusyScope();
    CommandBusyScope(const CommandBusyScope&) = delete;
    CommandBusyScope& operator=(const CommandBusyScope&) = delete;
};

// The main window's timer1 off for the life of the guard, on after it.
class Timer1OffScope {
public:
    Timer1OffScope();
    ~Timer1OffScope();
    Timer1OffScope(const Timer1OffScope&) = delete;
    Timer1OffScope& operator=(const Timer1OffScope&) = delete;
    // Leaves timer1 off at the end of a guard that got this far: whoever
    // took over (the camera view) switches it on again.
    void LeaveOff() { leaveOff_ = true; }

private:
    bool leaveOff_ = false;
};

// The hourglass pointer for the life of the guard, the pointer it found
// after it.
class HourglassScope {
public:
    HourglassScope();
    ~HourglassScope();
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;

private:
    int previous_;
};

}  // namespace kestrum
