#include "platform/ui/Icons.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitIconResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace kui {

void EnsureIcons()
{
    static const bool done = (InitIconResource(), true);
    (void)done;
}

}  // namespace kui
