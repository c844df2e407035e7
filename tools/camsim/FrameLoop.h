#pragma once
// The pictures a simulated camera streams: a short loop rendered once at
// start, so that many cameras cost little CPU while they stream.

#include <string>
#include <vector>

namespace camsim {

// Flat pictures are a plain background with a caption (about 9 KB a VGA
// frame); detailed ones a textured scene that pans to and fro from frame to
// frame (about 40-60 KB), which costs a viewer what a real camera's picture
// does and, without motion switched on, is no motion to a detector.
enum class Pictures { Flat, Detailed };

struct FrameLoop {
    std::vector<std::string> still;   // "CAM n" and a thin moving bar
    std::vector<std::string> motion;  // a large block crossing the picture
};

// brightness: the server's ImageBrightness (1..128, 64 as rendered).
FrameLoop RenderFrameLoop(int cameraNumber, int width, int height, int frames, int brightness = 64,
    Pictures pictures = Pictures::Flat);

// One JPEG of the given size, for benchmarks and tests.
std::string EncodeTestFrame(int cameraNumber, int width, int height, int phase, bool motion,
    int brightness = 64, Pictures pictures = Pictures::Flat);

}  // namespace camsim
