// Whole-process CPU of sixteen live cameras on a 16-up view: starts camsim
// with sixteen cameras, shows sixteen camera controls (160x120 each,
// offscreen) for a fixed time and reports the CPU time of this process and,
// apart, of camsim.
//
//   SixteenViewCpu [seconds=10]

#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

double SelfCpuSeconds()
{
    // RUSAGE_SELF sums user and system time over all threads of this process, so decoding off the
    // main thread counts too.
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
        static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Gives 0 when the process's stat file can't be read or parsed, so both readings of a difference
// must be taken while that process exists.
double ChildCpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const std::string all = f.readAll().toStdString();
    // The second field is the command name in parentheses, which may itself hold spaces or
    // parentheses; only what follows the last one splits reliably at blanks.
    auto close = all.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Skipping the parenthesis and the blank after it makes the first word read field 3, which is
    // why the loop counts from 3; fields 14 and 15 are user and system time.
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stod(field);
        if (i == 15)
            stime = std::stod(field);
    }
    // Both fields are in clock ticks: at 100 ticks a second, 200 + 50 gives 2.5 s.
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QProcess sim;
    sim.start(QStringLiteral(KESTRUM_CAMSIM), {"--cameras", "16", "--search-port", "0"});
    if (!sim.waitForStarted(5000)) {
        std::fprintf(stderr, "camsim did not start\n");
        return 1;
    }
    std::vector<std::string> addresses;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 30000) {
        // Lines already buffered are taken first, since waiting reports only new data; the short
        // wait lets the 30 s limit be checked again.
        if (!sim.canReadLine() && !sim.waitForReadyRead(200))
            continue;
        const QStringList f = QString::fromUtf8(sim.readLine()).trimmed().split(' ');
        if (f.size() >= 5 && f[0] == "camera")
            addresses.push_back((f[2] + ":" + f[4]).toStdString());
        if (f.value(0) == "ready")
            break;
    }
    // Also catches a loop that ran out of time before all sixteen camera lines came.
    if (addresses.size() != 16) {
        std::fprintf(stderr, "camsim did not get ready\n");
        return 1;
    }

    QWidget view;
    auto* grid = new QGridLayout(&view);
    std::vector<kcam::Gif89aControl*> controls;
    for (int i = 0; i < 16; ++i) {
        auto* c = new kcam::Gif89aControl(&view);
        c->setFixedSize(160, 120);
        grid->addWidget(c, i / 4, i % 4);
        controls.push_back(c);
    }
    view.show();
    for (int i = 0; i < 16; ++i) {
        kcam::Gif89a cam(controls[static_cast<std::size_t>(i)]);
        cam.ServerAddress(addresses[static_cast<std::size_t>(i)]);
        cam.LoginUserName("Admin");
        cam.LoginPlainPassword("secret");
        cam.Play();
    }

    // The baselines are read after the controls are built and told to play, which keeps that setup
    // out of the result.
    const double selfStart = SelfCpuSeconds();
    const double simStart = ChildCpuSeconds(sim.processId());
    int shownBefore = 0;
    for (auto* c : controls)
        shownBefore += c->PicturesShown();
    QElapsedTimer t;
    t.start();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    // The measured time is the divisor, as the timer may fire later than asked.
    const double elapsed = static_cast<double>(t.elapsed()) / 1000.0;
    int shown = -shownBefore;
    for (auto* c : controls)
        shown += c->PicturesShown();
    const double self = SelfCpuSeconds() - selfStart;
    // Read before camsim is terminated, because its stat file goes away with it.
    const double simCpu = ChildCpuSeconds(sim.processId()) - simStart;

    for (auto* c : controls)
        kcam::Gif89a(c).Stop();
    sim.terminate();
    sim.waitForFinished(5000);

    std::printf("sixteen live cameras for %.1f s: %d pictures shown (%.1f per second)\n", elapsed,
        shown, shown / elapsed);
    // Threads on several cores can take this above 100%; 5 s of CPU in 10 s is 50%.
    std::printf("viewer CPU %.2f s (%.1f%% of one core)\n", self, 100.0 * self / elapsed);
    std::printf("camsim CPU %.2f s (%.1f%% of one core), measured apart\n", simCpu,
        100.0 * simCpu / elapsed);
    return 0;
}
