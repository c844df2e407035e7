/*
 * Runs pending messages and implements the guards that set shared state on construction and undo
 * it on destruction, also when an exception unwinds the scope.
 */
#include "app/program/ProgramServices.h"

#include <QCoreApplication>

#include "app/program/MainWindow.h"
#include "app/program/modGlobals.h"
#include "platform/ui/Screen.h"

namespace kestrum {

namespace {

IPendingMessages* pending = nullptr;

}  // namespace

IPendingMessages* SetPendingMessages(IPendingMessages* messages)
{
    IPendingMessages* previous = pending;
    pending = messages;
    return previous;
}

void DoEvents()
{
    // An installed handler replaces Qt's loop entirely; with neither handler nor application
    // object the call does nothing.
    if (pending)
        pending->DoEvents();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

CommandBusyScope::CommandBusyScope()
{
    CommandBusy = -1;
}

CommandBusyScope::~CommandBusyScope()
{
    CommandBusy = 0;
}

Timer1OffScope::Timer1OffScope()
{
    MainWindow().SetTimerEnabled(MainTimer::timer1, false);
}

Timer1OffScope::~Timer1OffScope()
{
    if (!leaveOff_)
        MainWindow().SetTimerEnabled(MainTimer::timer1, true);
}

// The old pointer is read before the body changes it, so an inner guard hands the hourglass back
// to the outer one.
HourglassScope::HourglassScope() : previous_(kui::MousePointer())
{
    kui::SetMousePointer(vbHourglass);
}

HourglassScope::~HourglassScope()
{
    kui::SetMousePointer(previous_);
}

}  // namespace kestrum
