/*
 * Converts between numbers and text by Basic's rules and rounds doubles to integer types.
 * ParseNumber and Val share the same scanners: RadixValue for "&H" and "&O" digits, ScanDecimal
 * followed by AsciiToDouble for decimals. They differ in strictness, as ParseNumber wants the
 * whole text to be a number while Val takes what it can from the front. Values out of range are
 * reported through Raise, which IsNumeric turns into false. Text output goes through
 * FormatGeneral, with the precision set by the caller.
 */
#include "platform/runtime/Conversions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/runtime/RuntimeError.h"

namespace rt {
namespace {

double RoundHalfEven(double value)
{
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has the odd floor -3
    // and so gives -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

template <typename T>
T RoundToIntegral(double value)
{
    // NaN compares false with both limits below and would slip through to the cast.
    if (std::isnan(value))
        Raise(kErrOverflow);
    double rounded = RoundHalfEven(value);
    // The range is tested after rounding: for 16 bits 32767.4 becomes 32767 and fits, while
    // 32767.5 becomes 32768 and overflows.
    if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max()))
        Raise(kErrOverflow);
    return static_cast<T>(rounded);
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int DigitValue(char16_t c, int radix)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    // A digit too high for the radix, such as 8 in octal, gives -1 just like a character that is
    // no digit.
    return v < radix ? v : -1;
}

// "&H"/"&O" digits as Basic reads them: two's complement at the width asked
// for; the smallest width is 16 bits when the value fits, else 32.
std::optional<double> RadixValue(
    std::u16string_view digits, int radix, RadixWidth width = RadixWidth::Smallest)
{
    if (digits.empty())
        return std::nullopt;
    unsigned long long value = 0;
    for (char16_t c : digits) {
        int d = DigitValue(c, radix);
        if (d < 0)
            return std::nullopt;
        value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
        // Testing after each digit keeps the 64-bit value from wrapping, however many digits
        // follow.
        if (value > 0xFFFFFFFFull)
            Raise(kErrOverflow);
    }
    if (width == RadixWidth::Bits16 && value > 0xFFFF)
        Raise(kErrOverflow);
    // "FFFF" is -1 at the smallest width but 65535 when 32 bits are asked for; "10000" does not
    // fit 16 bits and gives 65536.
    if (value <= 0xFFFF && width != RadixWidth::Bits32)
        return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// Longest decimal number at the front of text: [sign] digits [. digits]
// [E|D [sign] digits]. Returns how many characters it took (0: none).
std::size_t ScanDecimal(std::u16string_view text, std::string& ascii)
{
    std::size_t i = 0;
    ascii.clear();
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        // A plus sign is counted as taken but not copied, so ascii holds only what AsciiToDouble
        // can read.
        if (text[i] == u'-')
            ascii += '-';
        ++i;
    }
    std::size_t mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ascii += static_cast<char>(text[i++]);
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == u'.') {
        ascii += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ascii += static_cast<char>(text[i++]);
            ++mantissaDigits;
        }
    }
    // ".5" and "5." are numbers, a lone sign or point is not. ascii may hold such leftovers, so
    // callers test for 0 before using it.
    if (mantissaDigits == 0)
        return 0;
    if (i < text.size() &&
        (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += static_cast<char>(text[j++]);
        // The exponent is taken only when a digit follows. In "12E" the scan stops after 12: Val
        // returns 12, and ParseNumber refuses the text because a character is left. A "D" exponent
        // is written as "e", so "1D3" reads as 1000.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                exponent += static_cast<char>(text[j++]);
            ascii += exponent;
            i = j;
        }
    }
    return i;
}

double AsciiToDouble(const std::string& ascii)
{
    double value = 0;
    const char* first = ascii.data();
    if (*first == '-')
        ++first;  // from_chars takes no '+' and we add the sign ourselves
    auto [ptr, ec] = std::from_chars(first, ascii.data() + ascii.size(), value);
    // The code is the same for both directions, so the exponent's sign decides: "1e-400" gives 0,
    // "1e400" raises.
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow is Basic's error 6.
        if (std::string_view(first).find("e-") != std::string_view::npos)
            value = 0;
        else
            Raise(kErrOverflow);
    }
    (void)ptr;
    return ascii[0] == '-' ? -value : value;
}

std::u16string_view View(QStringView text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString FormatGeneral(double value, int precision)
{
    // Also catches negative zero, which to_chars would write as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    if (ec != std::errc())
        return QStringLiteral("0");
    std::string text(buffer, ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::int16_t CInt(double value)
{
    return RoundToIntegral<std::int16_t>(value);
}
std::int32_t CLng(double value)
{
    return RoundToIntegral<std::int32_t>(value);
}
std::uint8_t CByte(double value)
{
    return RoundToIntegral<std::uint8_t>(value);
}

double Int(double value)
{
    // Rounds towards minus infinity, where Fix drops the fraction: -2.5 gives -3 here and -2
    // there.
    return std::floor(value);
}
double Fix(double value)
{
    return std::trunc(value);
}

std::optional<double> ParseNumber(QStringView text, RadixWidth width)
{
    std::u16string_view s = View(text);
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    if (s.size() >= 2 && s[0] == u'&') {
        if (s[1] == u'H' || s[1] == u'h')
            return RadixValue(s.substr(2), 16, width);
        if (s[1] == u'O' || s[1] == u'o')
            return RadixValue(s.substr(2), 8, width);
        return std::nullopt;
    }
    std::string ascii;
    std::size_t used = ScanDecimal(s, ascii);
    // Anything left after the number, as in "12 kg", makes the whole text no number.
    if (used == 0 || used != s.size())
        return std::nullopt;
    return AsciiToDouble(ascii);
}

bool IsNumeric(QStringView text)
{
    try {
        return ParseNumber(text).has_value();
    } catch (const RuntimeError&) {
        return false;  // too large for a Double is still no number we can use
    }
}

double Val(QStringView text)
{
    // Blanks go everywhere, not just at the ends, so "1 2 3" reads as 123.
    std::u16string packed;
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            packed += c.unicode();
    std::u16string_view s = packed;
    if (s.size() >= 2 && s[0] == u'&' &&
        (s[1] == u'H' || s[1] == u'h' || s[1] == u'O' || s[1] == u'o')) {
        int radix = (s[1] == u'H' || s[1] == u'h') ? 16 : 8;
        std::size_t end = 2;
        // Stopping at the first unfit digit makes "&H1G" read as 1. Only a bare "&H" leaves
        // RadixValue without digits, and value_or makes that 0.
        while (end < s.size() && DigitValue(s[end], radix) >= 0)
            ++end;
        return RadixValue(s.substr(2, end - 2), radix).value_or(0);
    }
    std::string ascii;
    if (ScanDecimal(s, ascii) == 0)
        return 0;
    return AsciiToDouble(ascii);
}

QString NumberText(double value)
{
    return FormatGeneral(value, 15);
}
QString SingleText(float value)
{
    // Seven digits hide the noise of widening: 0.1f is about 0.10000000149 as a double and still
    // prints as 0.1.
    return FormatGeneral(static_cast<double>(value), 7);
}

QString Str(double value)
{
    QString text = NumberText(value);
    // The blank stands where a minus sign would be: 5 gives " 5", -5 gives "-5".
    return text.startsWith(u'-') ? text : QStringLiteral(" ") + text;
}

QString ZeroPadded(long long value, int digits)
{
    QString text = QString::number(value < 0 ? -value : value);
    // The sign is not counted in the width: -5 with 3 digits gives "-005". A longer number is
    // never cut.
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), u'0'));
    return value < 0 ? QStringLiteral("-") + text : text;
}

}  // namespace rt
