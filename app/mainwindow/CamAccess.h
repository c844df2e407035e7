#pragma once
// Reading and writing single numeric properties of the camera table the way
// the commands and the life cycle do it.

#include "CamRecord.h"
#include "modGlobals.h"

#include <cstdint>
#include <exception>

namespace kestrum {

inline CamValue& CamProp(int row, int prop)
{
    return CamTable.at(static_cast<std::size_t>(row)).Prop.at(static_cast<std::size_t>(prop)).Value;
}

// The property as a whole number; throws RunError when it holds none.
inline std::int32_t CamLong(int row, int prop)
{
    return CamProp(row, prop).toLong();
}

// The camera's live control cam(CtrlIndex).
inline int CtrlOfRow(int row)
{
    return CamLong(row, CtrlIndex);
}

// Stores a number, keeping the 16-bit type when the property already holds one
// so that the profile writes it as before.
inline void SetCamLong(int row, int prop, std::int32_t value)
{
    CamValue& v = CamProp(row, prop);
    if (v.get<std::int16_t>() != nullptr && value >= INT16_MIN && value <= INT16_MAX)
        v = CamValue(static_cast<std::int16_t>(value));
    else
        v = CamValue(value);
}

// Runs one statement and lets its error pass: used where a failing control
// must not keep the others from being reached.
template <class F>
void PassOverStatement(F&& statement)
{
    try {
        statement();
    } catch (const std::exception&) {
    }
}

}  // namespace kestrum
