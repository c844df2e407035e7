/*
 * Checks whole-text pattern matches and converts MAC texts between decimal and hexadecimal. Both
 * converters split with MacParts, run each part through MacByte and join the results, so a
 * malformed text raises an error before anything is returned. RegExprMatchWhole goes through
 * modRegEx and so replaces the match result held there.
 */
#include "app/foundation/modHelpFunc.h"

#include <QStringList>

#include <algorithm>

#include "app/foundation/modRegEx.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/VariantOps.h"

namespace modHelpFunc {

namespace {

constexpr int kMacParts = 6;

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// One byte of a MAC text: nothing but digits of the base (no sign, blank,
// exponent or prefix), at most 255.
int MacByte(const QString& part, int base)
{
    if (part.isEmpty())
        rt::Raise(rt::kErrTypeMismatch);
    int value = 0;
    for (QChar c : part) {
        const int d = DigitValue(c);
        if (d < 0 || d >= base)
            rt::Raise(rt::kErrTypeMismatch);
        // Clamping at 256 keeps a long digit run from overflowing int yet still marks it as too
        // large: 999 goes 9, 99, 256.
        value = std::min(value * base + d, 256);
    }
    if (value > 255)
        rt::Raise(rt::kErrOverflow);
    return value;
}

QStringList MacParts(const QString& mac, char16_t separator)
{
    // split keeps empty parts, so a doubled separator raises the count instead of vanishing.
    const QStringList parts = mac.split(separator);
    if (parts.size() != kMacParts)
        rt::Raise(rt::kErrSubscript);
    return parts;
}

}  // namespace

bool RegExprMatchWhole(const QString& text, const QString& pattern)
{
    if (!modRegEx::RegExpr(text, pattern, 0))
        return false;
    return rt::CStr(modRegEx::RegExprResult(modRegEx::reMatch)) == text;
}

QString MACDecToHex(const QString& mac)
{
    QStringList out;
    for (const QString& part : MacParts(mac, u'.'))
        out << QStringLiteral("%1").arg(MacByte(part, 10), 2, 16, QChar(u'0')).toUpper();
    return out.join(u' ');
}

QString MACHexToDec(const QString& mac)
{
    QStringList out;
    for (const QString& part : MacParts(mac, u' '))
        out << QString::number(MacByte(part, 16));
    return out.join(u'.');
}

}  // namespace modHelpFunc
