/*
 * Turns the VARIANT arguments and answers of automation calls into whole numbers and UTF-8 text.
 * Both conversions look through VARIANT references first, then read the value directly or through
 * its typed pointer, and report an unusable type as false. Text goes through the number conversion
 * when the value is no string, so both accept the same numeric types.
 */
#include "platform/camera/DispValue.h"

#include <QString>

#include <cmath>

namespace kcam {

// The value an argument carries, looking through a reference.
const VARIANT* Deref(const VARIANT* v)
{
    while (v && v->vt == (VT_VARIANT | VT_BYREF))
        v = v->pvarVal;
    return v;
}

bool ToLong(const VARIANT* arg, long long* out)
{
    const VARIANT* v = Deref(arg);
    if (!v)
        return false;
    const bool ref = (v->vt & VT_BYREF) != 0;
    double d = 0;
    switch (v->vt & ~VT_BYREF) {
    case VT_EMPTY:
        *out = 0;
        return true;
    case VT_I2:
        *out = ref ? *v->piVal : v->iVal;
        return true;
    case VT_I4:
        *out = ref ? *v->plVal : v->lVal;
        return true;
    case VT_UI1:
        *out = ref ? *v->pbVal : v->bVal;
        return true;
    case VT_BOOL:
        *out = (ref ? *v->pboolVal : v->boolVal) ? -1 : 0;
        return true;
    case VT_R4:
        d = ref ? *v->pfltVal : v->fltVal;
        break;
    case VT_R8:
        d = ref ? *v->pdblVal : v->dblVal;
        break;
    case VT_BSTR: {
        bool ok = false;
        d = QString::fromStdString(kcom::ToUtf8(ref ? *v->pbstrVal : v->bstrVal))
                .trimmed()
                .toDouble(&ok);
        if (!ok)
            return false;
        break;
    }
    default:
        return false;
    }
    // The range is checked before rounding, so the cast cannot overflow: 2.5 gives 2, 3.5 gives 4,
    // 3000000000 is refused.
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0)
        return false;
    *out = static_cast<long long>(std::nearbyint(d));  // halves to the even neighbour
    return true;
}

bool ToText(const VARIANT* arg, std::string* out)
{
    const VARIANT* v = Deref(arg);
    if (!v)
        return false;
    if ((v->vt & ~VT_BYREF) == VT_BSTR) {
        *out = kcom::ToUtf8((v->vt & VT_BYREF) ? *v->pbstrVal : v->bstrVal);
        return true;
    }
    // Other types become text as whole numbers: 2.5 gives 2, True gives -1, an empty value 0.
    long long n = 0;
    if (!ToLong(v, &n))
        return false;
    *out = std::to_string(n);
    return true;
}

}  // namespace kcam
