/*
 * Holds one switch function for the whole process in a local static, created on first use; an
 * empty function makes switching do nothing.
 */
#include "MainTimer1.h"

namespace kestrum {

namespace {
std::function<void(bool)>& Switch()
{
    static std::function<void(bool)> onOff;
    return onOff;
}
}  // namespace

void SetMainTimer1Switch(std::function<void(bool on)> onOff)
{
    Switch() = std::move(onOff);
}

void SwitchMainTimer1(bool on)
{
    if (Switch())
        Switch()(on);
}

}  // namespace kestrum
