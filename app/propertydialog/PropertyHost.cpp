/*
 * Holds one host pointer, not owned, for the whole dialog; SetPropertyHost must come before the
 * first Host(), which throws while the pointer is null.
 */
#include "app/propertydialog/PropertyHost.h"

#include <stdexcept>

namespace kestrum::propertydialog {

namespace {
PropertyHost* installed = nullptr;
}

void SetPropertyHost(PropertyHost* host)
{
    installed = host;
}

PropertyHost& Host()
{
    if (!installed)
        throw std::logic_error("the property dialog has no host");
    return *installed;
}

Timer1Off::Timer1Off()
{
    Host().SwitchTimer1(false);
}

Timer1Off::~Timer1Off()
{
    // Host() could throw here, and a throw from a destructor ends the program.
    if (installed)
        installed->SwitchTimer1(true);
}

}  // namespace kestrum::propertydialog
