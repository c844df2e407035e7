// Random patterns and texts for the regular-expression engine: whatever it is
// given, a call ends with a result or a run-time error, never a crash or a
// stack overflow, and in bounded time.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "app/foundation/modHelpFunc.h"
#include "app/foundation/modRegEx.h"
#include "platform/runtime/RuntimeError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // First byte: flags; second: where the pattern ends; the rest is split
    // into pattern and text as 16-bit characters (odd bytes are dropped).
    const std::int32_t flags = data[0] & 7;
    const std::size_t units = (size - 2) / 2;
    const std::size_t patternUnits = units == 0 ? 0 : data[1] % (units + 1);
    QString all(static_cast<qsizetype>(units), Qt::Uninitialized);
    for (std::size_t i = 0; i < units; ++i) {
        // Mostly Latin-1, where the dialect's syntax lives, now and then any unit.
        std::uint16_t unit = static_cast<std::uint16_t>(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
        if ((unit >> 8) < 0xF0)
            unit &= 0xFF;
        all[static_cast<qsizetype>(i)] = QChar(unit);
    }
    const QString pattern = all.left(static_cast<qsizetype>(patternUnits));
    const QString text = all.mid(static_cast<qsizetype>(patternUnits));

    // Backtracking may take exponential time on a hostile pattern; the
    // program's own patterns never need more than a few thousand steps.
    modRegEx::internal::SetStepLimit(200000);
    try {
        if (modRegEx::RegExpr(text, pattern, flags)) {
            for (std::int32_t type = -4; type <= 32; ++type) {
                try {
                    modRegEx::RegExprResult(type);
                } catch (const rt::RuntimeError&) {
                }
            }
        }
    } catch (const rt::RuntimeError&) {
    }
    try {
        modHelpFunc::RegExprMatchWhole(text, pattern);
    } catch (const rt::RuntimeError&) {
    }
    return 0;
}
