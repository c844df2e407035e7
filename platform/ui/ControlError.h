#pragma once
// The run-time error that the user-interface stand-ins raise where the
// controls they stand in for raise one (an unknown tool key, a cancelled
// dialog with CancelError set, a value a date control does not take).
// It carries the Basic error number, its text and the raising part's name,
// so that a caller's error box and "ignore the failing step" helpers treat it
// like any other run-time error.

#include "platform/runtime/RuntimeError.h"

#include <string>

namespace kui {

// A run-time error like any other (rt::PassOver and rt::CountsAsMet treat
// it so); the type only tells that a control raised it.
class ControlError : public rt::RuntimeError {
public:
    ControlError(int number, const std::string& description, std::string source = {})
        : rt::RuntimeError(number, description, std::move(source))
    {
    }
};

// Numbers the stand-ins use, as the original controls do.
inline constexpr int kErrInvalidProcedureCall = 5;
inline constexpr int kErrTypeMismatch = 13;
inline constexpr int kErrInvalidPropertyValue = 380;
inline constexpr int kErrCancelSelected = 32755;   // common dialog, CancelError set
inline constexpr int kErrElementNotFound = 35601;  // collection lookup by key

}  // namespace kui
