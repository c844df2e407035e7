#pragma once
// The program's run-time error {number, description, source}, under the name
// the configuration code uses.

#include "platform/runtime/RuntimeError.h"

namespace kestrum {

using RunError = rt::RuntimeError;

inline constexpr int kErrOverflow = 6;
inline constexpr int kErrSubscript = 9;
inline constexpr int kErrTypeMismatch = 13;

} // namespace kestrum
