#include "app/foundation/modHelpFunc.h"

#include <QStringList>

#include "app/foundation/modRegEx.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/VariantOps.h"

namespace modHelpFunc {

namespace {
constexpr int kMacParts = 6;
}

bool RegExprMatchWhole(const QString& text, const QString& pattern)
{
    if (!modRegEx::RegExpr(text, pattern, 0))
        return false;
    return rt::CStr(modRegEx::RegExprResult(modRegEx::reMatch)) == text;
}

QString MACDecToHex(const QString& mac)
{
    const QStringList parts = mac.split(u'.');
    if (parts.size() < kMacParts)
        rt::Raise(rt::kErrSubscript);
    QStringList out;
    for (int i = 0; i < kMacParts; ++i) {
        auto number = rt::ParseNumber(parts[i]);
        if (!number)
            rt::Raise(rt::kErrTypeMismatch);
        // Negative values are written in 32-bit two's complement, as Hex does.
        auto value = static_cast<std::uint32_t>(rt::CLng(*number));
        QString hex = QString::number(value, 16).toUpper();
        if (hex.size() == 1)
            hex.prepend(u'0');
        out << hex;
    }
    return out.join(u' ');
}

QString MACHexToDec(const QString& mac)
{
    const QStringList parts = mac.split(u' ');
    if (parts.size() < kMacParts)
        rt::Raise(rt::kErrSubscript);
    QStringList out;
    for (int i = 0; i < kMacParts; ++i) {
        unsigned long long value = 0;
        int digits = 0;
        for (QChar c : parts[i]) {
            int d = c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0'
                : (c >= u'a' && c <= u'f')           ? c.unicode() - u'a' + 10
                : (c >= u'A' && c <= u'F')           ? c.unicode() - u'A' + 10
                                                     : -1;
            if (d < 0 || ++digits > 8)
                break;  // beyond 32 bits is outside the form
            value = value * 16 + static_cast<unsigned>(d);
        }
        out << QString::number(value);
    }
    return out.join(u'.');
}

}  // namespace modHelpFunc
