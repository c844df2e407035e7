/*
 * Keeps the pointer value and passes it to the installed service on each set, even when unchanged;
 * installing a service does not apply the current value.
 */
#include "platform/ui/Screen.h"

namespace kui {
namespace {
MousePointerService* g_service = nullptr;
int g_pointer = vbDefault;
}  // namespace

MousePointerService* SetMousePointerService(MousePointerService* service)
{
    MousePointerService* previous = g_service;
    g_service = service;
    return previous;
}

int MousePointer()
{
    return g_pointer;
}

void SetMousePointer(int pointer)
{
    g_pointer = pointer;
    if (g_service)
        g_service->Apply(pointer);
}

}  // namespace kui
