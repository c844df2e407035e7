/*
 * Holds the installed windows as unowned pointers and falls back to plain base-class objects,
 * whose methods do nothing, so callers get a usable reference without testing for null.
 */
#include "app/program/MainWindow.h"

namespace kestrum {

namespace {

IMainWindow headlessMain;
ICamView headlessCamView;
IMainWindow* mainWindow = nullptr;
ICamView* camView = nullptr;

}  // namespace

IMainWindow& MainWindow()
{
    return mainWindow ? *mainWindow : headlessMain;
}

ICamView& CamView()
{
    return camView ? *camView : headlessCamView;
}

IMainWindow* SetMainWindow(IMainWindow* window)
{
    IMainWindow* previous = mainWindow;
    mainWindow = window;
    return previous;
}

ICamView* SetCamView(ICamView* view)
{
    ICamView* previous = camView;
    camView = view;
    return previous;
}

}  // namespace kestrum
