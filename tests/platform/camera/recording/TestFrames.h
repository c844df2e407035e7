#pragma once
// Generated camera pictures for the recording tests, and what ffprobe and
// a small disk tell of the files recorded.

#include "platform/camera/recording/JpegCodec.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <sys/mount.h>
#include <unistd.h>

namespace kestrum::recording::testing {

// A grey gradient with a bright square at (squareX, squareY).
inline std::vector<std::uint8_t> MakeFrame(
    JpegCodec& codec, int width, int height, int squareX, int squareY, int squareSize = 0)
{
    Picture picture {width, height, 3, {}};
    picture.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    if (squareSize == 0)
        squareSize = height / 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool square = x >= squareX && x < squareX + squareSize && y >= squareY &&
                y < squareY + squareSize;
            const auto value = static_cast<std::uint8_t>(square ? 240 : 40 + (x + y) % 60);
            auto* p = &picture.pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = value;
            p[1] = value;
            p[2] = static_cast<std::uint8_t>(square ? 240 : 80);
        }
    return codec.encode(picture, 80);
}

// Runs a command and returns what it wrote to stdout and stderr.
inline std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return "popen failed";
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

// The lines of a command's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct ProbeResult {
    std::string complaints;  // ffprobe -v error output besides the values
    int frames = -1;
    int width = -1;
    int height = -1;
    std::string codec;
};

// Frame count by reading every packet that carries data.
inline ProbeResult Probe(const std::filesystem::path& file)
{
    ProbeResult result;
    const std::string out =
        RunCommand("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                   "stream=codec_name,width,height,nb_read_packets -of default=nw=1 '" +
            file.string() + "'");
    for (const std::string& line : Lines(out)) {
        const auto eq = line.find('=');
        const std::string key = eq == std::string::npos ? "" : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        if (key == "codec_name")
            result.codec = value;
        else if (key == "width")
            result.width = std::stoi(value);
        else if (key == "height")
            result.height = std::stoi(value);
        else if (key == "nb_read_packets")
            result.frames = std::stoi(value);
        else if (!line.empty())
            result.complaints += line + "\n";
    }
    return result;
}

// What a reader that trusts the header learns of a file: the frame count
// and duration the header gives, and the RIFF size against the file's.
struct HeaderView {
    std::map<std::string, std::string> probed;  // nb_frames, duration
    std::int64_t riffSize = -1;
    std::int64_t fileSize = -1;
    std::string decodeErrors;
};

inline HeaderView ViewHeader(const std::filesystem::path& file)
{
    HeaderView view;
    const std::string out = RunCommand(
        "ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames:format=duration "
        "-of default=nw=1 '" +
        file.string() + "'");
    for (const std::string& line : Lines(out))
        if (const auto eq = line.find('='); eq != std::string::npos)
            view.probed[line.substr(0, eq)] = line.substr(eq + 1);
    std::ifstream in(file, std::ios::binary);
    unsigned char head[8] = {};
    if (in.read(reinterpret_cast<char*>(head), 8))
        view.riffSize = head[4] | (head[5] << 8) | (head[6] << 16) | (std::int64_t {head[7]} << 24);
    view.fileSize = static_cast<std::int64_t>(std::filesystem::file_size(file));
    view.decodeErrors = RunCommand("ffmpeg -v error -i '" + file.string() + "' -f null -");
    return view;
}

// A tmpfs of `size` in a folder of its own, where mounting is allowed (as
// root); the folder alone otherwise.
class SmallFilesystem {
public:
    explicit SmallFilesystem(const std::string& size = "256k")
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kestrum-full-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                        ("size=" + size).c_str()) == 0;
    }
    ~SmallFilesystem()
    {
        if (m_mounted)
            ::umount2(m_path.c_str(), MNT_DETACH);
        std::filesystem::remove_all(m_path);
    }
    bool mounted() const { return m_mounted; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
};

}  // namespace kestrum::recording::testing
