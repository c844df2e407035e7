#pragma once
// Run-time errors with the Basic shape {number, description, source}, and the
// two ways the program lets them pass.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace rt {

// The numbers the program raises or traps by number.
inline constexpr long kErrInvalidCall = 5;
inline constexpr long kErrOverflow = 6;
inline constexpr long kErrSubscript = 9;
inline constexpr long kErrDivisionByZero = 11;
inline constexpr long kErrTypeMismatch = 13;
inline constexpr long kErrInvalidNull = 94;

// The program's name; errors raised without a source carry it.
std::string AppSource();

class RuntimeError : public std::exception {
public:
    // An empty description takes the standard text of the number.
    RuntimeError(long number, std::string description = {}, std::string source = {});

    long Number() const { return number_; }
    const std::string& Description() const { return description_; }
    const std::string& Source() const { return source_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    long number_;
    std::string description_;
    std::string source_;
};

[[noreturn]] void Raise(long number, std::string description = {}, std::string source = {});

// The standard text of a run-time error number ("Overflow" for 6); a number
// without one gives "Application-defined or object-defined error".
std::string StandardDescription(long number);

// "Error: " + number + ". " + description: the text of the error box that
// trapping procedures show (titled with the procedure's name). An error that
// a component raised with its own description (number DISP_E_EXCEPTION, as
// the settings store's are) shows that description alone: the number only
// says that the component described the error.
QString ErrorBoxText(const RuntimeError& error);
std::string ErrorBoxText(long number, std::string_view description);

// Runs one statement whose run-time error is passed over: the error is
// swallowed and handed back so that the caller may look at it (Err).
std::optional<RuntimeError> PassOver(const std::function<void()>& statement);

// Evaluates a test whose failure to evaluate counts as met: a run-time error
// while evaluating gives true.
bool CountsAsMet(const std::function<bool()>& test);

}  // namespace rt
