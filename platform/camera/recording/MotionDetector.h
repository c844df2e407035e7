#pragma once
// Motion between successive small grey pictures.

#include "platform/camera/recording/JpegCodec.h"

namespace kestrum::recording {

class MotionDetector {
public:
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 30;
    // Width the pictures are scaled to before comparing; JPEG noise and
    // small flicker average out at this size.
    static constexpr int kSampleWidth = 80;

    // 1 the least sensitive, 30 the most; values outside are clamped.
    void setLevel(int level);
    int level() const { return m_level; }
    // Share of the picture that must change for motion at the current level.
    double areaThreshold() const;

    // True when grey differs enough from the picture fed before it.
    bool feed(const Picture& grey);
    void reset() { m_previous = {}; }
    double lastChangedShare() const { return m_lastShare; }

private:
    int m_level = 16;
    Picture m_previous;
    double m_lastShare = 0;
};

}  // namespace kestrum::recording
