/*
 * Works out ports, address texts, free control numbers and motion masks from plain values. Apart
 * from FindFreeCtrlIndex, which reads the program's camera table, the results depend on the
 * arguments alone.
 */
#include "app/cameralist/CameraListRules.h"

#include "app/foundation/modHelpFunc.h"
#include "app/program/CamAccess.h"

#include <array>

namespace kestrum::cameralist {

bool UsesSecondWebPort(const std::string& protocol, std::int32_t portFlag, std::int32_t webPort)
{
    // The length test guards the index. Flag 3 with port 8080 passes, flag 2 does not.
    return protocol.size() >= 5 && protocol[4] == '1' && (portFlag & 1) != 0 && webPort != 0;
}

std::string WithWebPort(const std::string& address, std::int32_t port)
{
    const std::size_t colon = address.find(':');
    const std::string host =
        colon == std::string::npos ? address + ":" : address.substr(0, colon + 1);
    return host + std::to_string(port);
}

bool IsAddressText(const std::string& text)
{
    // The pattern limits each part to three digits, so std::stoi below cannot overflow.
    if (!modHelpFunc::RegExprMatchWhole(
            QString::fromStdString(text), modHelpFunc::kPatternIPAddress))
        return false;
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.', start);
        const std::string digits =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (digits.empty() || std::stoi(digits) > 255)
            return false;
        start = dot + 1;
    }
    return true;
}

std::int16_t FindFreeCtrlIndex()
{
    std::array<bool, 16> taken {};
    for (int row = 0; row < NumOfCamera; ++row) {
        const int k = CtrlOfRow(row);
        // A number outside 0..15 is skipped, as it would index past the array.
        if (k >= 0 && k < 16)
            taken[static_cast<std::size_t>(k)] = true;
    }
    for (std::int16_t k = 0; k < 16; ++k) {
        if (!taken[static_cast<std::size_t>(k)])
            return k;
    }
    return 0;
}

std::int32_t MotionModeForAction(std::int32_t motionDetectMode, int recordingActionMode)
{
    // Mode 5 with action 2 gives 7; mode 7 with another action gives 5.
    return recordingActionMode == 2 ? (motionDetectMode | 2) : (motionDetectMode & ~2);
}

std::int32_t MotionActionsFor(std::int32_t motionDetectMode, int useMotionDetect)
{
    // With detection off, mode 7 gives 4 and mode 3 gives 0.
    return useMotionDetect == 1 ? motionDetectMode : (motionDetectMode & 4);
}

}  // namespace kestrum::cameralist
