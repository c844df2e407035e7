#include "app/propertydialog/RecordDialogControls.h"

#include "app/propertydialog/NumberText.h"
#include "app/propertydialog/PropertyLog.h"
#include "platform/runtime/RuntimeError.h"

namespace kestrum::propertydialog {

void RecordStep(const char* what, int row, const std::function<void()>& step)
{
    if (const auto error = rt::PassOver(step))
        qCWarning(lcPropertyDialog)
            << "camera row" << row << what << "skipped:" << error->Description().c_str();
}

int RowOf(const std::string& activeCamera)
{
    return TextToInteger(activeCamera).value_or(-1);
}

}  // namespace kestrum::propertydialog
