/*
 * Turns configuration values into the variants sent to the control and builds the names under
 * which keys are remembered.
 */
#include "app/camerasettings/ConfigValue.h"

#include <limits>

namespace kestrum::camerasettings {

kcom::Variant ToVariant(const std::string& key, const ConfigValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return kcom::Variant(*text);
    const std::int32_t n = std::get<std::int32_t>(value);
    // Port 80 goes as a 16-bit integer, 40000 as a 32-bit one.
    if (key != "ImageLightFreq" && n >= std::numeric_limits<std::int16_t>::min() &&
        n <= std::numeric_limits<std::int16_t>::max())
        return kcom::Variant(static_cast<std::int16_t>(n));
    return kcom::Variant(n);
}

std::string KeyId(const std::string& key, int trigger, int output)
{
    // Without a trigger the output is ignored, so the plain key comes back.
    if (trigger == 0)
        return key;
    std::string id = key + "#" + std::to_string(trigger);
    if (output != 0)
        id += "." + std::to_string(output);
    return id;
}

}  // namespace kestrum::camerasettings
