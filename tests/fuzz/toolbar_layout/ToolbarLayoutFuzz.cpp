// Toolbar layout files come from the program folder and may be edited by
// hand: any bytes must load into some layout (or none) without harm, and
// every tool named anywhere must then be addressable.

#include "platform/ui/LayoutSource.h"
#include "platform/ui/ToolBars.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kui::IniTextSource source(std::string_view(reinterpret_cast<const char*>(data), size));
    kui::ToolBarsModel model;
    model.LoadLayout(source);
    for (const std::string& band : model.BandOrder())
        for (const std::string& key : model.Bands(band).Tools())
            if (key != kui::kSeparator) {
                model.Click(key);
                (void)model.Tools(key).Tools();
            }
    return 0;
}
