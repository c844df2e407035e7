#pragma once
// The run-time error that the user-interface stand-ins raise where the
// controls they stand in for raise one (an unknown tool key, a cancelled
// dialog with CancelError set, a value a date control does not take).
// It carries the Basic error number, its text and the raising part's name,
// so that a caller's error box and "ignore the failing step" helpers treat it
// like any other run-time error.

#include <stdexcept>
#include <string>

namespace kui {

class ControlError : public std::runtime_error {
public:
    ControlError(int number, const std::string& description, std::string source = {})
        : std::runtime_error(description), m_number(number), m_source(std::move(source)) {}
    int Number() const { return m_number; }
    std::string Description() const { return what(); }
    const std::string& Source() const { return m_source; }

private:
    int m_number;
    std::string m_source;
};

// Numbers the stand-ins use, as the original controls do.
inline constexpr int kErrInvalidProcedureCall = 5;
inline constexpr int kErrTypeMismatch = 13;
inline constexpr int kErrInvalidPropertyValue = 380;
inline constexpr int kErrCancelSelected = 32755;  // common dialog, CancelError set
inline constexpr int kErrElementNotFound = 35601; // collection lookup by key

} // namespace kui
