// Camera frames are outside input: whatever bytes arrive as a frame go
// through motion detection, the date stamp and the AVI writer.

#include "platform/camera/recording/RecordingEngine.h"

#include <cstddef>
#include <cstdint>

using namespace kestrum::recording;

namespace {

class DiscardFile final : public RecordingFile {
public:
    int open(const std::string&) override { return 0; }
    int write(const std::uint8_t*, std::size_t) override { return 0; }
    int seek(std::int64_t) override { return 0; }
    int close() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RecordingEngine engine(nullptr, [] { return std::make_unique<DiscardFile>(); });
    engine.setMotionActions(kMotionRecord | kMotionDynamic);
    engine.setDateStamp(size % 2 ? 1 : 2);
    engine.setRecordRate(size % 3 ? 0 : 10);
    engine.startRecording("/unused.avi");
    const std::span<const std::uint8_t> frame(data, size);
    const auto now = RecordingEngine::Clock::from_time_t(1800000000);
    engine.onFrame(frame, now);
    engine.onFrame(frame, now + std::chrono::milliseconds(40));
    engine.stopRecording();
    return 0;
}
