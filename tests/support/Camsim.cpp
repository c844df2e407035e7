/*
 * Runs the camsim program for a test and talks to it. The constructor starts the process and reads
 * its output until it is ready, gathering cameras and ports; State and Command then use HTTP on
 * the control port. Failures surface as std::runtime_error.
 */
#include "tests/support/Camsim.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

#include <httplib.h>

#include "platform/network/NetworkSettings.h"
#include "tests/support/Wait.h"

#include <algorithm>
#include <stdexcept>

namespace camtest {

CamsimProcess::CamsimProcess(int cameras, QStringList extra)
{
    // A search port of its own: tests running side by side must not answer each other.
    QStringList args {"--cameras", QString::number(cameras), "--restart-ms", "300", "--fps", "20",
        "--search-port", "0"};
    args += extra;
    process_.Start(QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR")) + "/camsim", args);
    const bool ready = process_.WaitForLine(
        [this](const QString& line) {
            // Counted from 0, words 2, 4, 6 and 8 are ip, web port, image port and mac, hence the
            // minimum of nine. Lines of other shapes are skipped.
            const QStringList f = line.split(' ');
            if (f.size() >= 9 && f[0] == "camera" && f[3] == "web")
                cameras_.push_back(
                    {f[2].toStdString(), f[4].toInt(), f[6].toInt(), f[8].toStdString()});
            else if (f.size() == 2 && f[0] == "search")
                searchPort_ = f[1].toInt();
            else if (f.size() == 2 && f[0] == "control")
                controlPort_ = f[1].toInt();
            return line == "ready";
        },
        30000);
    // Throwing here means ~CamsimProcess() does not run; only the members already built are
    // destroyed.
    if (!ready)
        throw std::runtime_error("camsim did not get ready: " + process_.Output().toStdString());
}

CamsimProcess::~CamsimProcess()
{
    process_.Stop();
    if (restoreDefaults_)
        knet::SetSettings({});
}

void CamsimProcess::UseSharedPortsAsDefault()
{
    // Starts from the current settings so that just these three ports change. Camera(0) throws if
    // no camera was reported, before anything is set.
    knet::NetworkSettings s = knet::Settings();
    s.cameraWebPort = Camera(0).webPort;
    s.cameraImagePort = Camera(0).imagePort;
    s.searchPort = searchPort_;
    knet::SetSettings(s);
    restoreDefaults_ = true;
}

QJsonObject CamsimProcess::State(int i)
{
    httplib::Client c("127.0.0.1", controlPort_);
    auto r = c.Get("/cameras");
    if (!r || r->status != 200)
        throw std::runtime_error("camsim control does not answer");
    // An index outside the array gives an empty object, which WaitRestarts reads as 0 restarts and
    // offline.
    return QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).array().at(i).toObject();
}

void CamsimProcess::Command(int i, const std::string& what)
{
    httplib::Client c("127.0.0.1", controlPort_);
    auto r = c.Post(("/cameras/" + std::to_string(i) + "/" + what).c_str(), "", "text/plain");
    if (!r || r->status != 200)
        throw std::runtime_error("camsim control refused " + what);
}

bool CamsimProcess::WaitRestarts(int i, int count, std::chrono::milliseconds limit)
{
    return kestrum::testing::WaitFor(
        [&] {
            const QJsonObject s = State(i);
            return s["restarts"].toInt() >= count && s["online"].toBool();
        },
        static_cast<int>(limit.count()));
}

int MeanBrightness(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // Wider than int: 4000 x 3000 white pixels already sum to 3,060,000,000.
    long long sum = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            sum += grey.constScanLine(y)[x];
    // The lower limit of 1 makes an empty picture 0 instead of a division by zero.
    return static_cast<int>(sum / std::max(1, grey.width() * grey.height()));
}

}  // namespace camtest
