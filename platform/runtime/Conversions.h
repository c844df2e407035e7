#pragma once
// Basic-style conversions of numbers and number texts. Every text here is
// read and written in the C locale ("1.5", never "1,5"), whatever the
// machine's locale says.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringView>

namespace rt {

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4); outside the type's
// range (or not a number) raises error 6.
std::int16_t CInt(double value);
std::int32_t CLng(double value);
std::uint8_t CByte(double value);

// Int rounds toward minus infinity, Fix toward zero.
double Int(double value);
double Fix(double value);

// The whole text as a number, as CDbl and IsNumeric read it: blanks around
// it, an optional sign, digits with one optional ".", an optional exponent
// ("E" or "D"), or a "&H" / "&O" integer. Nothing when it is no number.
// A "&H" / "&O" text is read at the width of its target: `Smallest` as Val
// and CDbl read it (16 bits when it fits, so "&HFFFF" is -1, else 32),
// `Bits16` as CInt does (more than 16 bits overflow), `Bits32` as CLng does
// ("&HFFFF" is 65535, "&HFFFFFFFF" is -1).
enum class RadixWidth { Smallest, Bits16, Bits32 };
std::optional<double> ParseNumber(QStringView text, RadixWidth width = RadixWidth::Smallest);
bool IsNumeric(QStringView text);

// The number at the start of the text, Val-style: blanks, tabs and line feeds
// are skipped anywhere, reading stops at the first character that does not
// belong to the number, and no number at all gives 0.
double Val(QStringView text);

// A number as CStr writes it: at most 15 significant digits for a Double
// (7 for a Single), no trailing zeros, an exponent as "1E+20" / "1E-05"
// only for very large or small values.
QString NumberText(double value);
QString SingleText(float value);

// As Str writes a number: a blank in front of a number that is not negative.
QString Str(double value);

// The integer with at least `digits` digits, zeros in front (Format(5, "00")).
QString ZeroPadded(long long value, int digits);

}  // namespace rt
