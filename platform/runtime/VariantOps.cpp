/*
 * Converts and compares VARIANT values by Basic-like rules. Read first reduces a variant, stored
 * or by reference, to a Scalar with a kind and a number or text, and the public functions then
 * decide by that kind alone. Conversions to numbers share NumberOf, which raises error 94 for Null
 * and error 13 for what has no numeric value. The equality tests answer false in those cases
 * instead of raising.
 */
#include "platform/runtime/VariantOps.h"

#include <optional>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"

namespace rt {
namespace {

// The value a variant holds, whether stored in it or behind its reference.
struct Scalar {
    // Other is the starting kind, so a null reference or an unsupported type, such as an array or
    // an object, ends up there without further work. For Bool and Date the value is in number too.
    enum class Kind { Empty, Null, Number, Bool, Date, Text, Other } kind = Kind::Other;
    double number = 0;
    QString text;
    VARTYPE type = VT_EMPTY;
};

QString BstrText(BSTR s)
{
    // A null BSTR is by convention an empty string. The length comes from the BSTR itself, so
    // embedded NUL characters are kept.
    if (!s)
        return {};
    return QString::fromUtf16(s, static_cast<qsizetype>(SysStringLen(s)));
}

Scalar Read(const VARIANT& v)
{
    Scalar s;
    const bool byref = (v.vt & VT_BYREF) != 0;
    VARTYPE t = static_cast<VARTYPE>(v.vt & ~VT_BYREF);
    s.type = t;
    // A reference to another variant is followed until a value is reached, and the type reported
    // is then that of the inner variant.
    if (byref && t == VT_VARIANT) {
        if (!v.pvarVal)
            return s;
        return Read(*v.pvarVal);
    }
    if (byref && !v.byref)
        return s;
    auto number = [&](double value, Scalar::Kind kind = Scalar::Kind::Number) {
        s.kind = kind;
        s.number = value;
        return s;
    };
    switch (t) {
    case VT_EMPTY:
        s.kind = Scalar::Kind::Empty;
        return s;
    case VT_NULL:
        s.kind = Scalar::Kind::Null;
        return s;
    case VT_I1:
        return number(byref ? *v.pcVal : v.cVal);
    case VT_UI1:
        return number(byref ? *v.pbVal : v.bVal);
    case VT_I2:
        return number(byref ? *v.piVal : v.iVal);
    case VT_UI2:
        return number(byref ? *v.puiVal : v.uiVal);
    case VT_I4:
        return number(byref ? *v.plVal : v.lVal);
    case VT_UI4:
        return number(byref ? *v.pulVal : v.ulVal);
    case VT_INT:
        return number(byref ? *v.pintVal : v.intVal);
    case VT_UINT:
        return number(byref ? *v.puintVal : v.uintVal);
    case VT_I8:
        // A double holds whole numbers exactly only up to 2^53, so larger 64-bit values may be
        // rounded here.
        return number(static_cast<double>(byref ? *v.pllVal : v.llVal));
    case VT_UI8:
        return number(static_cast<double>(byref ? *v.pullVal : v.ullVal));
    case VT_R4:
        return number(byref ? *v.pfltVal : v.fltVal);
    case VT_R8:
        return number(byref ? *v.pdblVal : v.dblVal);
    case VT_CY:
        // Currency is stored as an integer scaled by 10000: 12345 stands for 1.2345.
        return number(static_cast<double>((byref ? *v.pcyVal : v.cyVal).int64) / 10000.0);
    case VT_DATE:
        return number(byref ? *v.pdate : v.date, Scalar::Kind::Date);
    case VT_BOOL:
        // True becomes -1, the Basic value, whatever nonzero value is stored.
        return number((byref ? *v.pboolVal : v.boolVal) ? -1.0 : 0.0, Scalar::Kind::Bool);
    case VT_ERROR:
        return number(byref ? *v.pscode : v.scode);
    case VT_BSTR:
        s.kind = Scalar::Kind::Text;
        s.text = BstrText(byref ? *v.pbstrVal : v.bstrVal);
        return s;
    default:
        return s;
    }
}

bool IsNumberKind(Scalar::Kind k)
{
    // Empty counts as a number because it converts to 0.
    return k == Scalar::Kind::Number || k == Scalar::Kind::Bool || k == Scalar::Kind::Date ||
        k == Scalar::Kind::Empty;
}

// The width matters only for "&H" and "&O" texts; a value already stored as a number is returned
// unchanged, and the caller checks its range.
double NumberOf(const Scalar& s, RadixWidth width = RadixWidth::Smallest)
{
    switch (s.kind) {
    case Scalar::Kind::Empty:
        return 0;
    case Scalar::Kind::Null:
        Raise(kErrInvalidNull);
    case Scalar::Kind::Number:
    case Scalar::Kind::Bool:
    case Scalar::Kind::Date:
        return s.number;
    case Scalar::Kind::Text: {
        auto value = ParseNumber(s.text, width);
        if (value)
            return *value;
        Raise(kErrTypeMismatch);
    }
    case Scalar::Kind::Other:
        break;
    }
    Raise(kErrTypeMismatch);
}

int Sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace

bool IsNull(const VARIANT& v)
{
    return Read(v).kind == Scalar::Kind::Null;
}

int LooseCompare(const VARIANT& a, const VARIANT& b)
{
    Scalar x = Read(a);
    Scalar y = Read(b);
    // Null is tested before Other, so Null against an object raises error 94 and not 13.
    if (x.kind == Scalar::Kind::Null || y.kind == Scalar::Kind::Null)
        Raise(kErrInvalidNull);
    if (x.kind == Scalar::Kind::Other || y.kind == Scalar::Kind::Other)
        Raise(kErrTypeMismatch);
    const bool xText = x.kind == Scalar::Kind::Text;
    const bool yText = y.kind == Scalar::Kind::Text;
    if (xText && yText) {
        // Texts compare by character code, so "B" comes before "a" and "10" before "9".
        int c = QStringView(x.text).compare(QStringView(y.text), Qt::CaseSensitive);
        return Sign(c);
    }
    // The empty value takes the other side's kind: "" against a text.
    if (xText && y.kind == Scalar::Kind::Empty)
        return x.text.isEmpty() ? 0 : 1;
    if (yText && x.kind == Scalar::Kind::Empty)
        return y.text.isEmpty() ? 0 : -1;
    // A text ranks above any number without being converted: "5" against 5 gives 1, so the two are
    // not equal.
    if (xText)
        return 1;
    if (yText)
        return -1;
    // Empty has number 0 here, so it equals 0 and False; True equals -1.
    return Sign(x.number - y.number);
}

bool LooseEquals(const VARIANT& a, const VARIANT& b)
{
    Scalar x = Read(a);
    Scalar y = Read(b);
    // These tests come first so that LooseCompare has no reason to raise. Null does not even equal
    // Null.
    if (x.kind == Scalar::Kind::Null || y.kind == Scalar::Kind::Null)
        return false;
    if (x.kind == Scalar::Kind::Other || y.kind == Scalar::Kind::Other)
        return false;
    return LooseCompare(a, b) == 0;
}

bool IsEmptyValue(const VARIANT& v)
{
    VARIANT empty;
    empty.vt = VT_EMPTY;
    empty.llVal = 0;
    // Empty, "", 0, False and the zero date all count as empty. Null does not.
    return LooseEquals(v, empty);
}

std::int16_t CInt(const VARIANT& v)
{
    return rt::CInt(NumberOf(Read(v), RadixWidth::Bits16));
}
std::int32_t CLng(const VARIANT& v)
{
    return rt::CLng(NumberOf(Read(v), RadixWidth::Bits32));
}
double CDbl(const VARIANT& v)
{
    return NumberOf(Read(v));
}
bool CBool(const VARIANT& v)
{
    Scalar s = Read(v);
    if (s.kind == Scalar::Kind::Text) {
        // The two words are tried first because they are not numbers. Any other text must be
        // numeric: "0.5" gives true, while "yes" raises error 13.
        if (s.text.trimmed().compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (s.text.trimmed().compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
    }
    return NumberOf(s) != 0;
}

QString CStr(const VARIANT& v)
{
    Scalar s = Read(v);
    switch (s.kind) {
    case Scalar::Kind::Empty:
        return {};
    case Scalar::Kind::Null:
        Raise(kErrInvalidNull);
    case Scalar::Kind::Text:
        return s.text;
    case Scalar::Kind::Bool:
        return s.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Scalar::Kind::Date:
        return DateText(s.number);
    case Scalar::Kind::Number:
        // The number was widened to a double by Read. Written as a Double, a Single 0.1 would show
        // as 0.100000001490116, so it is narrowed back first.
        if (s.type == VT_R4)
            return SingleText(static_cast<float>(s.number));
        return NumberText(s.number);
    case Scalar::Kind::Other:
        break;
    }
    Raise(kErrTypeMismatch);
}

DATE CDate(const VARIANT& v)
{
    Scalar s = Read(v);
    if (s.kind == Scalar::Kind::Text) {
        // A date text is tried before a number. "1.5" is no date but a number, and so becomes noon
        // of 1899-12-31.
        if (auto date = ParseDateText(s.text))
            return *date;
        if (auto number = ParseNumber(s.text))
            s.number = *number;
        else
            Raise(kErrTypeMismatch);
    } else {
        s.number = NumberOf(s);
    }
    // Numbers can lie far outside the calendar, unlike a parsed date text, which was checked on
    // the way: 3000000 raises error 6.
    if (!InDateRange(s.number))
        Raise(kErrOverflow);
    return s.number;
}

bool IsNumeric(const VARIANT& v)
{
    Scalar s = Read(v);
    if (s.kind == Scalar::Kind::Text)
        return rt::IsNumeric(s.text);
    // A date is not numeric here, although CDbl converts it; Empty and Bool are.
    return IsNumberKind(s.kind) && s.kind != Scalar::Kind::Date;
}

}  // namespace rt
