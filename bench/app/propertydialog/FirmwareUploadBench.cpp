// A 4 MB firmware upload to the simulator's TFTP receiver over loopback, as
// the upload dialog makes it: the private copy, the TFTP control and its
// events. The baseline, timed in the same iteration, sends the same bytes
// to the same receiver with a bare lock-step RFC 1350 loop on a UDP socket.

#include "app/propertydialog/TftpUpload.h"
#include "platform/network/NetworkSettings.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kImageBytes = 4 * 1024 * 1024;

class Closing final : public kestrum::propertydialog::UploadView {
public:
    bool closed = false;
    void SetMaximum(std::int64_t) override { }
    void ShowProgress(std::int64_t, const std::string&) override { }
    void HideWindow() override { }
    void WaitForRestart(const std::string&, std::int32_t) override { }
    void CloseWindow() override { closed = true; }
    void SetHourglass(bool) override { }
};

// Sends data to address:port block by block, each after the last one's
// acknowledgement; false when the receiver stops answering.
bool BareUpload(const std::string& address, int port, const QByteArray& data)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const auto exchange = [&](const char* packet, std::size_t size, uint16_t block) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            ::sendto(fd, packet, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            pollfd p {fd, POLLIN, 0};
            while (::poll(&p, 1, 1000) > 0) {
                unsigned char ack[4];
                if (::recv(fd, ack, sizeof ack, 0) == 4 && ack[1] == 4 &&
                    (ack[2] << 8 | ack[3]) == block)
                    return true;
            }
        }
        return false;
    };
    static const char request[] = "\0\2\0octet";
    bool ok = exchange(request, sizeof request, 0);
    char packet[516];
    const int blocks = static_cast<int>(data.size() / 512) + 1;
    for (int n = 1; ok && n <= blocks; ++n) {
        const qsizetype offset = static_cast<qsizetype>(n - 1) * 512;
        const std::size_t length =
            static_cast<std::size_t>(std::min<qsizetype>(512, data.size() - offset));
        packet[0] = 0;
        packet[1] = 3;
        packet[2] = static_cast<char>(n >> 8 & 0xff);
        packet[3] = static_cast<char>(n & 0xff);
        std::memcpy(packet + 4, data.constData() + offset, length);
        ok = exchange(packet, length + 4, static_cast<uint16_t>(n));
    }
    ::close(fd);
    return ok;
}

void BM_FirmwareUpload(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "FirmwareUploadBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The firmware receiver binds the held port on the camera's own address
    // once the upload starts.
    const kestrum::testing::BoundPort held(kestrum::testing::BoundPort::Udp);
    const int port = held.Port();
    camtest::CamsimProcess sim(
        1, {"--address", "127.0.75.1", "--admin", "Admin:", "--tftp-port", QString::number(port)});
    knet::NetworkSettings settings;
    settings.tftpPort = port;
    knet::SetSettings(settings);
    httplib::Client web(sim.Camera(0).ip, sim.Camera(0).webPort);
    if (auto r = web.Post("/api/command?name=firmware", "", "text/plain"); !r || r->status != 200) {
        state.SkipWithError("no firmware mode");
        return;
    }
    // Without the image header the receiver takes the bytes and the server
    // does not restart, so that it receives again at once.
    QTemporaryDir dir;
    const QString path = dir.filePath("image.bin");
    const QByteArray image(kImageBytes, 'x');
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(image);
    f.close();

    double uploadMs = 0, bareMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Closing view;
        kestrum::propertydialog::TftpUpload upload(
            view, [](const std::string&, const std::string&) { return std::string(); });
        upload.Start(sim.Camera(0).ip, path.toStdString());
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (view.closed)
                loop.quit();
        });
        poll.start(1);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        const auto t1 = Clock::now();
        // The receiver listens on the camera's address only; the port on
        // 127.0.0.1 is the one this benchmark holds.
        const bool bare = BareUpload(sim.Camera(0).ip, port, image);
        const auto t2 = Clock::now();
        if (!view.closed || !bare) {
            state.SkipWithError(
                !view.closed ? "the upload did not finish" : "the baseline upload did not finish");
            break;
        }
        uploadMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        bareMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["upload_ms"] = uploadMs / n;
    state.counters["baseline_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? uploadMs / bareMs : 0;
    knet::SetSettings({});
}
BENCHMARK(BM_FirmwareUpload)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
