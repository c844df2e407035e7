/*
 * Isolates the single steps of loading and storing a record dialog, so that a failing one is
 * logged and the next can run.
 */
#include "app/propertydialog/RecordDialogControls.h"

#include "app/program/CamAccess.h"
#include "app/propertydialog/NumberText.h"
#include "app/propertydialog/PropertyLog.h"
#include "platform/runtime/RuntimeError.h"

namespace kestrum::propertydialog {

void RecordStep(const char* what, int row, const std::function<void()>& step)
{
    const auto error = rt::PassOver(step);
    if (!error)
        return;
    std::string address;
    // Guarded separately, because a bad row may be what failed the step; the address is then
    // logged empty.
    rt::PassOver([&] { address = CamText(row, SysIPAddress); });
    qCWarning(lcPropertyDialog) << "camera row" << row << address.c_str() << what
                                << "skipped:" << error->Description().c_str();
}

int RowOf(const std::string& activeCamera)
{
    return TextToInteger(activeCamera).value_or(-1);
}

}  // namespace kestrum::propertydialog
