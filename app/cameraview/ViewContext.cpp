/*
 * Applies tool changes to the scene and manages the busy flag and wait pointer as one scoped hold.
 */
#include "app/cameraview/ViewContext.h"

Q_LOGGING_CATEGORY(lcCameraView, "kestrum.cameraview", QtWarningMsg)

namespace kestrum::cameraview {

void ViewContext::ApplyTools(const std::vector<ToolChange>& changes) const
{
    for (const ToolChange& change : changes) {
        // Tests whether a value is present, not what it is, so a state of 0 still unchecks the
        // tool.
        if (change.checked)
            scene.SetToolChecked(change.key, *change.checked);
        if (change.enabled)
            scene.SetToolEnabled(change.key, *change.enabled);
    }
}

BusyWithHourglass::BusyWithHourglass(ViewGlobals& globals) : globals_(globals)
{
    globals_.SetHourglass(true);
    globals_.SetCommandBusy(true);
}

BusyWithHourglass::~BusyWithHourglass()
{
    Release();
}

void BusyWithHourglass::Release()
{
    // Makes a second release do nothing, so the destructor cannot clear a busy state set by
    // someone else after an early Release.
    if (!held_)
        return;
    held_ = false;
    globals_.SetCommandBusy(false);
    globals_.SetHourglass(false);
}

}  // namespace kestrum::cameraview
