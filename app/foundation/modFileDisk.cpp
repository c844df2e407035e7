/*
 * Cuts a path after its last slash inside TrapErrors, so a raised overflow is shown and the still
 * empty result is returned.
 */
#include "app/foundation/modFileDisk.h"

#include "app/foundation/TrappedError.h"
#include "platform/runtime/RuntimeError.h"

namespace modFileDisk {

QString GetPathPart(const QString& path)
{
    QString result;
    TrapErrors("GetPathPart", [&] {
        if (path.size() > 32767)
            rt::Raise(rt::kErrOverflow);
        qsizetype last = path.lastIndexOf(u'/');
        if (last >= 0)
            result = path.left(last + 1);
    });
    return result;
}

}  // namespace modFileDisk
