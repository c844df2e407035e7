#pragma once
// A run-time error of the program: number, description and source, as the
// error boxes show them ("Error: " + number + ". " + description).

#include <stdexcept>
#include <string>

namespace kestrum {

class RunError : public std::runtime_error {
public:
    RunError(int number, std::string description, std::string source = "Kestrum")
        : std::runtime_error(description), number_(number), description_(std::move(description)),
          source_(std::move(source)) {}
    int number() const { return number_; }
    const std::string& description() const { return description_; }
    const std::string& source() const { return source_; }

private:
    int number_;
    std::string description_;
    std::string source_;
};

inline constexpr int kErrOverflow = 6;
inline constexpr int kErrSubscript = 9;
inline constexpr int kErrTypeMismatch = 13;

} // namespace kestrum
