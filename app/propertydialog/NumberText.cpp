/*
 * Parses the text to a double first and narrows it to 16 bits after, so "2.5" gives 2, "3.5" gives
 * 4 and "40000", which overflows CInt, gives nothing.
 */
#include "app/propertydialog/NumberText.h"

#include "platform/runtime/Conversions.h"
#include "platform/runtime/RuntimeError.h"

#include <QString>

namespace kestrum::propertydialog {

std::optional<std::int16_t> TextToInteger(const std::string& text)
{
    const std::optional<double> n =
        rt::ParseNumber(QString::fromStdString(text), rt::RadixWidth::Bits16);
    if (!n)
        return std::nullopt;
    try {
        return rt::CInt(*n);
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace kestrum::propertydialog
