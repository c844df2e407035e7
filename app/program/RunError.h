#pragma once
// The program's run-time error {number, description, source}, under the name
// the configuration code uses; callers trap rt::RuntimeError, which it is.

#include "platform/runtime/RuntimeError.h"

namespace kestrum {

class RunError : public rt::RuntimeError {
public:
    using rt::RuntimeError::RuntimeError;
    long number() const { return Number(); }
    const std::string& description() const { return Description(); }
};

inline constexpr int kErrOverflow = 6;
inline constexpr int kErrSubscript = 9;
inline constexpr int kErrTypeMismatch = 13;
inline constexpr int kErrObjectNotSet = 91;

}  // namespace kestrum
