/*
 * Gives range-checked access to single cells of CamTable, reads them as numbers, and moves
 * CtrlEnable into and out of its "not reached" value 2. MarkNotReached and MarkReached work as a
 * pair: the first keeps the operator's switch in OffWhileNotReached, the second puts it back.
 */
#include "app/program/CamAccess.h"

#include <QString>

#include <type_traits>
#include <variant>

#include "platform/runtime/Conversions.h"

namespace kestrum {

CamValue& CamProp(int row, int prop)
{
    if (row < 0 || row >= kMaxCameras || prop < 0 || prop >= kNumProperties)
        throw RunError(kErrSubscript, "Subscript out of range");
    return CamTable[static_cast<std::size_t>(row)].Prop[static_cast<std::size_t>(prop)].Value;
}

double CamNumber(int row, int prop)
{
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            // The order of the tests matters: bool is an arithmetic type too, so below that branch
            // True would come out as 1 instead of -1.
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? -1 : 0;
            else if constexpr (std::is_arithmetic_v<T>)
                return static_cast<double>(v);
            else if constexpr (std::is_same_v<T, std::string>) {
                const auto parsed = rt::ParseNumber(QString::fromStdString(v));
                if (!parsed)
                    throw RunError(kErrTypeMismatch, "Type mismatch");
                return *parsed;
            } else if constexpr (std::is_same_v<T, DateValue>)
                return v.serial;
            else
                throw RunError(kErrTypeMismatch, "Type mismatch");
        },
        CamProp(row, prop).storage());
}

void MarkNotReached(int row, bool switchingOn)
{
    // CamProp checks the row, which makes the unchecked index in the next statement valid.
    CamValue& enable = CamProp(row, CtrlEnable);
    bool& off = CamTable[static_cast<std::size_t>(row)].OffWhileNotReached;
    if (switchingOn) {
        off = false;
    } else {
        // A value that is no number (a hand-edited profile) counts as on.
        double now = 1;
        rt::PassOver([&] { now = CamNumber(row, CtrlEnable); });
        // A repeated call finds 2 and leaves the flag alone. A camera at 0 sets it on the first
        // call, keeps it on the second, and MarkReached still returns 0.
        if (now != 2)
            off = now == 0;
    }
    enable = CamValue(std::int16_t {2});
}

double MarkReached(int row)
{
    const double now = CamNumber(row, CtrlEnable);
    if (now != 2)
        return now;
    bool& off = CamTable[static_cast<std::size_t>(row)].OffWhileNotReached;
    const std::int16_t back = off ? 0 : 1;
    off = false;
    CamProp(row, CtrlEnable) = CamValue(back);
    return back;
}

}  // namespace kestrum
