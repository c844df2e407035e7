#pragma once
// Whole-text validation and the two text forms of a MAC address.
// (SetTopMost, the fourth procedure of this module, touches windows and is in
// app/foundation/ui.)

#include <QString>

namespace modHelpFunc {

// True when the first match the engine finds in text is the whole text. The
// engine's errors pass through.
bool RegExprMatchWhole(const QString& text, const QString& pattern);

// The program's own validation patterns.
inline const QString kPatternAnyLatin1 = QStringLiteral("[\\x00-\\xff]*");
inline const QString kPatternDigits = QStringLiteral("\\d*");
inline const QString kPatternUserName12 = QStringLiteral("[A-Za-z0-9_]{0,12}");
inline const QString kPatternUserName8 = QStringLiteral("[A-Za-z0-9_]{0,8}");
inline const QString kPatternWordOrEmpty = QStringLiteral("([A-Za-z0-9_]+|^$)");
inline const QString kPatternIPAddress = QStringLiteral(
    "([1-2]?[0-9]{1,2}\\.[1-2]?[0-9]{1,2}\\.[1-2]?[0-9]{1,2}\\.[1-2]?[0-9]{1,2}|^$)");
// A 40- or 104-bit key is 5 or 13 bytes: the engine's \w also takes U+0080
// and U+F8F8, which are two and three bytes each.
inline const QString kPatternWepKeyText =
    QStringLiteral("(^[A-Za-z0-9_]{5}$|^$|^[A-Za-z0-9_]{13}$)");
inline const QString kPatternWepKeyHex = QStringLiteral("(^[0-9a-fA-F]{10}$|^$|^[0-9a-fA-F]{26}$)");

// "0.64.26.1.171.255" -> "00 40 1A 01 AB FF". Only six parts of 0..255 make
// a MAC text: another number of parts raises run-time error 9, a part that
// is not all decimal digits 13 (no sign, blank or exponent), a part above
// 255 6. Callers that read MAC texts from a file or a server trap these.
QString MACDecToHex(const QString& mac);
// "00 40 1a 01 AB FF" -> "0.64.26.1.171.255", with the same errors: six
// parts of hexadecimal digits only, each at most FF.
QString MACHexToDec(const QString& mac);

}  // namespace modHelpFunc
