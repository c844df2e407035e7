/*
 * Carries Basic-style run-time errors as C++ exceptions. Raise throws a RuntimeError, whose
 * constructor fills in a missing description and source, and ErrorBoxText turns one into text for
 * display. PassOver and CountsAsMet catch this one type only, so any other exception, such as
 * std::bad_alloc, travels on to the caller.
 */
#include "platform/runtime/RuntimeError.h"

#include "platform/com/ComTypes.h"

#include <utility>

namespace rt {

std::string AppSource()
{
    return "kestrums";
}

// An empty description or source cannot be kept as such, since empty means "use the default":
// RuntimeError(6) describes itself as "Overflow".
RuntimeError::RuntimeError(long number, std::string description, std::string source)
    : number_(number),
      description_(description.empty() ? StandardDescription(number) : std::move(description)),
      source_(source.empty() ? AppSource() : std::move(source))
{
}

void Raise(long number, std::string description, std::string source)
{
    throw RuntimeError(number, std::move(description), std::move(source));
}

std::string StandardDescription(long number)
{
    switch (number) {
    case 3:
        return "Return without GoSub";
    case 5:
        return "Invalid procedure call or argument";
    case 6:
        return "Overflow";
    case 7:
        return "Out of memory";
    case 9:
        return "Subscript out of range";
    case 11:
        return "Division by zero";
    case 13:
        return "Type mismatch";
    case 52:
        return "Bad file name or number";
    case 53:
        return "File not found";
    case 57:
        return "Device I/O error";
    case 58:
        return "File already exists";
    case 61:
        return "Disk full";
    case 70:
        return "Permission denied";
    case 75:
        return "Path/File access error";
    case 76:
        return "Path not found";
    case 91:
        return "Object variable or With block variable not set";
    case 94:
        return "Invalid use of Null";
    default:
        return "Application-defined or object-defined error";
    }
}

QString ErrorBoxText(const RuntimeError& error)
{
    return QString::fromStdString(ErrorBoxText(error.Number(), error.Description()));
}

std::string ErrorBoxText(long number, std::string_view description)
{
    // A component error without a description falls through to the numbered form, so the box is
    // never blank. Number 6 with its standard text gives "Error: 6. Overflow".
    if (number == static_cast<long>(DISP_E_EXCEPTION) && !description.empty())
        return std::string(description);
    return "Error: " + std::to_string(number) + ". " + std::string(description);
}

// Whatever the statement changed before it failed stays changed. An empty result means it ran to
// its end.
std::optional<RuntimeError> PassOver(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const RuntimeError& error) {
        return error;
    }
    return std::nullopt;
}

bool CountsAsMet(const std::function<bool()>& test)
{
    try {
        return test();
    } catch (const RuntimeError&) {
        // Only a failed evaluation is turned into true; a test that runs and gives false stays
        // false.
        return true;
    }
}

}  // namespace rt
