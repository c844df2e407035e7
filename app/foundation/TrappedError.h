#pragma once
// Procedures that trap their run-time errors show them in the program's
// error box, titled with the procedure's name, and go on with what they had.

#include <functional>

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"

// Runs body; a run-time error it raises is shown and swallowed. Returns
// false when one was.
inline bool TrapErrors(const char* procedure, const std::function<void()>& body)
{
    auto error = rt::PassOver(body);
    if (!error)
        return true;
    ShowErrorBox(error->Number(), error->Description(), procedure);
    return false;
}
