#pragma once
// Pattern and text helpers for the engine's tables.

#include <optional>
#include <string>

#include <QString>

#include "tests/platform/runtime/RaisedError.h"

inline QString Q(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}
inline std::string U8(const std::u16string& s)
{
    return Q(s).toStdString();
}
