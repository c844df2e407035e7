#pragma once

#include <optional>
#include <string>

#include <QString>

#include "platform/runtime/RuntimeError.h"

// The error a call raised: number and description, or nothing.
struct RaisedError {
  long number = 0;
  std::string description;
  std::string source;
};

template <typename F>
std::optional<RaisedError> ErrorOf(F&& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return RaisedError{e.Number(), e.Description(), e.Source()};
  }
  return std::nullopt;
}

inline QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }
inline std::string U8(const std::u16string& s) { return Q(s).toStdString(); }
