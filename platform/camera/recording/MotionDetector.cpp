#include "platform/camera/recording/MotionDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrum::recording {
namespace {
// A pixel counts as changed when its grey value moved by more than this:
// above the noise of recompressed JPEG, below a person crossing the room.
constexpr int kPixelThreshold = 28;
constexpr double kLeastSensitiveArea = 0.08;
constexpr double kMostSensitiveArea = 0.002;
}  // namespace

void MotionDetector::setLevel(int level)
{
    m_level = std::clamp(level, kMinLevel, kMaxLevel);
}

double MotionDetector::areaThreshold() const
{
    const double t = static_cast<double>(m_level - kMinLevel) / (kMaxLevel - kMinLevel);
    return kLeastSensitiveArea * std::pow(kMostSensitiveArea / kLeastSensitiveArea, t);
}

bool MotionDetector::feed(const Picture& grey)
{
    const bool comparable = m_previous.width == grey.width && m_previous.height == grey.height &&
        m_previous.channels == 1 && grey.channels == 1 && !grey.pixels.empty();
    m_lastShare = 0;
    if (comparable) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < grey.pixels.size(); ++i)
            if (std::abs(int(grey.pixels[i]) - int(m_previous.pixels[i])) > kPixelThreshold)
                ++changed;
        m_lastShare = static_cast<double>(changed) / static_cast<double>(grey.pixels.size());
    }
    m_previous = grey;
    return comparable && m_lastShare >= areaThreshold();
}

}  // namespace kestrum::recording
