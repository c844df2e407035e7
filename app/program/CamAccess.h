#pragma once
// Reading and writing single properties of the camera table by their names:
// CamText(row, SysIPAddress), SetCamInt16(row, CtrlEnable, 2), ...

#include "app/program/CamRecord.h"
#include "app/program/RunError.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Logging.h"

#include <cstdint>
#include <exception>
#include <string>

namespace kestrum {

// Throws the subscript run-time error for a row or property out of range.
CamValue& CamProp(int row, int prop);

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

// The value as text, as the profile writes it.
inline std::string CamText(int row, int prop)
{
    return CamProp(row, prop).toText();
}

// The value as a number: empty is 0, True -1, a text is parsed; throws the
// type-mismatch run-time error for a text that is no number.
double CamNumber(int row, int prop);

inline void SetCamText(int row, int prop, const std::string& value)
{
    CamProp(row, prop) = CamValue(value);
}

inline void SetCamInt16(int row, int prop, std::int16_t value)
{
    CamProp(row, prop) = CamValue(value);
}

// CtrlEnable holds the operator's switch (0 off, 1 on) and, as 2, that the
// camera's server is not reached. While it is 2 the record keeps the switch
// apart: only the operator or a schedule switches a camera on, never a
// server that answers again.
//
// The server of camera `row` does not answer: CtrlEnable becomes 2. The
// camera keeps its switch, or is switched on when the operator's command
// that found its server missing was to switch it on (`switchingOn`).
void MarkNotReached(int row, bool switchingOn = false);
// The server of camera `row` answers: a camera that was not reached takes
// back its switch (0 or 1); any other value stays. Returns CtrlEnable as a
// number afterwards.
double MarkReached(int row);

// Runs one statement and lets its error pass (logged): used where a failing
// control must not keep the others from being reached.
template <class F>
void PassOverStatement(F&& statement)
{
    try {
        statement();
    } catch (const std::exception& e) {
        qCWarning(klog::mainwindow) << "passed over:" << e.what();
    }
}

}  // namespace kestrum
