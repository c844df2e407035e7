#pragma once
// The run-time error a call raised, for tables of failing cases.

#include <optional>
#include <string>

#include "platform/runtime/RuntimeError.h"

struct RaisedError {
    long number = 0;
    std::string description;
    std::string source;
};

template <typename F>
std::optional<RaisedError> ErrorOf(F&& f)
{
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        return RaisedError {e.Number(), e.Description(), e.Source()};
    }
    return std::nullopt;
}

// Only the number: 0 when the call raised nothing.
template <typename F>
long ErrorNumberOf(F&& f)
{
    auto error = ErrorOf(f);
    return error ? error->number : 0;
}
