#pragma once
// Basic semantics on the COM VARIANT: the loose comparison and the
// conversions. A by-reference variant is read through its reference.

#include <cstdint>

#include <QString>

#include "platform/com/OleAuto.h"

namespace rt {

// Loose comparison, as "=" compares two variants: the empty value equals 0,
// False and "" (and another empty value); numbers, booleans and dates
// compare by value; texts compare by character code; a number is less than
// any text. A Null on either side makes the values unequal.
bool LooseEquals(const VARIANT& a, const VARIANT& b);
// -1, 0 or 1 in the same order; Null raises error 94.
int LooseCompare(const VARIANT& a, const VARIANT& b);
// Equal to the empty value under LooseEquals: never set, 0 of any number
// type, False, the zero date, or "".
bool IsEmptyValue(const VARIANT& v);
bool IsNull(const VARIANT& v);

// Conversions. Texts are read as numbers in the C locale (CDate reads the
// fixed date text form); a value that cannot convert raises 13, one out of
// range raises 6, Null raises 94. Empty converts to 0, "" or the zero date.
std::int16_t CInt(const VARIANT& v);
std::int32_t CLng(const VARIANT& v);
double CDbl(const VARIANT& v);
bool CBool(const VARIANT& v);
QString CStr(const VARIANT& v);
DATE CDate(const VARIANT& v);

// A number, a boolean, a date, the empty value, or a text that reads as a number.
bool IsNumeric(const VARIANT& v);

}  // namespace rt
