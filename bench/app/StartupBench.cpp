// Start-up of the whole program with sixteen simulated cameras: from the
// start of the program until the first picture of every camera has been
// painted in the sixteen-up view. The camera refresh pauses one second per
// camera on purpose; the report gives those pauses and, beside them, the
// program's own share of the time (everything else). The login is answered
// at once and the sixteen-up view picked as soon as the main window is
// ready, as a quick operator would.
//
//   StartupBench [fps=10]

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/modGlobals.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"

namespace {

// Sizes the simulator, the profile and the paint tables alike, so the profile's camera count and
// the controls watched agree.
constexpr int kCameras = 16;

// Notes, for each camera control, when it first painted a picture.
class FirstPaints final : public QObject {
public:
    explicit FirstPaints(const QElapsedTimer& clock) : clock_(clock) { }

    // k is the control's index, not the camera's row, and must lie in 0 to kCameras - 1, as the
    // array access is unchecked.
    void Watch(int k, kcam::Gif89aControl* control)
    {
        controls_[static_cast<std::size_t>(k)] = control;
        control->installEventFilter(this);
    }
    bool All() const
    {
        // A control without a picture so far still holds -1. Zero counts as painted, since a paint
        // may fall within the clock's first millisecond.
        return std::all_of(paintedAt_.begin(), paintedAt_.end(), [](qint64 t) { return t >= 0; });
    }
    // The slowest camera decides the result. The value means something only once All() holds;
    // before that, cameras still at -1 are passed over by the maximum.
    qint64 Last() const { return *std::max_element(paintedAt_.begin(), paintedAt_.end()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only observes: returning false here and below lets every event go on to the control,
        // which must still do its own painting.
        if (event->type() != QEvent::Paint)
            return false;
        for (std::size_t k = 0; k < controls_.size(); ++k) {
            // The paint that follows this event draws the picture the control holds.
            if (controls_[k] == watched && paintedAt_[k] < 0 && controls_[k]->PicturesShown() > 0)
                paintedAt_[k] = clock_.elapsed();
        }
        return false;
    }

private:
    // Held by reference, so the clock has to outlive this object; main declares it first for that.
    const QElapsedTimer& clock_;
    std::array<kcam::Gif89aControl*, kCameras> controls_ {};
    std::array<qint64, kCameras> paintedAt_ = [] {
        std::array<qint64, kCameras> a {};
        a.fill(-1);
        return a;
    }();
};

// The system's pauses, added up.
class CountingSleeper final : public rt::ISleeper {
public:
    // Measures the time really slept, not the time asked for. If a pause of 1000 ms takes 1003,
    // all 1003 are counted, and the 3 ms of overrun are not charged to the program's own share.
    void Sleep(int milliseconds) override
    {
        QElapsedTimer t;
        t.start();
        system_.Sleep(milliseconds);
        slept_ += t.elapsed();
        ++count_;
    }
    qint64 Slept() const { return slept_; }
    int Count() const { return count_; }

private:
    rt::SystemSleeper system_;
    qint64 slept_ = 0;
    int count_ = 0;
};

bool Write(const QString& path, const std::string& text)
{
    // Opened without text translation, so the \r\n line ends in the profile and main.ini reach the
    // disk as written. A short write counts as a failure.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
        f.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

// A private program folder whose main.ini loads a profile of the cameras.
bool PrepareFolder(const QString& folder, const camtest::CamsimProcess& sim)
{
    const QString bin = QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR"));
    // Copied rather than used in place, so the run has its own folder, which the temporary
    // directory removes afterwards.
    for (const char* part : {"lang", "template", "help"})
        kestrum::testing::CopyFolder(bin + "/" + part, folder + "/" + part);
    QFile::copy(bin + "/kestrum.ini", folder + "/kestrum.ini");
    kcom::SetRegistryPath((bin + "/kestrum.reg").toStdString());
    // The profile holds the login as a digest of user name and password, the same stored form for
    // all the simulated cameras.
    const std::string stored = kcam::DigestHa1("Admin", "secret");
    std::string profile = "[General]\r\n\tVersion = s\"3.42\"\r\n[Camera]\r\n\tNumOfCamera = n" +
        std::to_string(kCameras) + "\r\n";
    // Sections are numbered from 0, so camera i of the simulator becomes row i of the profile,
    // with its own address and MAC.
    for (int i = 0; i < kCameras; ++i) {
        profile += "[" + std::to_string(i) + "]\r\n\tSysIPAddress = s\"" + sim.Camera(i).Address() +
            "\"\r\n\tSysMACAddress = s\"" + sim.Camera(i).mac +
            "\"\r\n\tCtrlEnable = n1\r\n\tLoginUser = s\"Admin\"\r\n\tLoginPassword = s\"" +
            stored + "\"\r\n";
    }
    const std::string profilePath = (folder + "/bench.kst").toStdString();
    // main.ini names the profile by its full path and asks for it to be loaded at start; it is
    // written only if the profile itself could be.
    return Write(folder + "/bench.kst", profile) &&
        Write(folder + "/main.ini",
            "[General]\r\n\tPrivateConfig = s\"" + profilePath +
                "\"\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n"
                "\tLoadLastConfiguration = n1\r\n");
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which picks its platform then. A platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString fps = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("10");

    // Started before the clock, so launching the simulator is not part of the measured time.
    // PrepareFolder also needs the addresses it gives its cameras.
    camtest::CamsimProcess sim(kCameras, {"--fps", fps});
    QTemporaryDir dir;
    if (!dir.isValid() || !PrepareFolder(dir.path(), sim)) {
        std::fprintf(stderr, "cannot prepare the program folder\n");
        return 1;
    }
    CountingSleeper sleeper;
    // Installed before the program starts, so that the pauses of the camera refresh are counted
    // from the first one.
    rt::SetSleeper(&sleeper);
    kui::ScriptedModals modals;
    // Registered ahead of the start so the login finds its answer waiting and no operator time
    // enters the figures. The cast throws if the next modal form is anything but the login.
    modals.OnNextModal([](kui::Form& form) {
        auto& login = dynamic_cast<frmLogin&>(form);
        login.txtUserName->setText("admin");
        login.txtPassword->setText("");
        login.cmdOK_Click();
    });

    QElapsedTimer clock;
    clock.start();
    kestrum::program::BindWindows(dir.path().toStdString());
    frmMain& main = kui::Forms::Get<frmMain>();
    if (main.StartFailed()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    main.Show();
    // The end of the initialising alone is not enough: a start that came up with fewer cameras
    // would give a flattering time, so the count is checked too.
    if (!kestrum::testing::WaitFor([&] { return !main.LifeCycle().Initialising(); }, 120000) ||
        kestrum::NumOfCamera != kCameras) {
        std::fprintf(stderr, "the cameras were not connected\n");
        return 1;
    }
    // Both readings are taken before the view is opened, so the start-up and the view can be
    // reported apart.
    const qint64 connected = clock.elapsed();
    const qint64 pausesBeforeView = sleeper.Slept();

    frmCam& view = kui::Forms::Get<frmCam>();
    // The filters go in before the sixteen-up view is picked, so paints it causes are not missed.
    // Paints from before this point are not noted.
    FirstPaints paints(clock);
    for (int row = 0; row < kCameras; ++row) {
        const int k = kestrum::CtrlOfRow(row);
        paints.Watch(k, qobject_cast<kcam::Gif89aControl*>(view.camWidget(k)));
    }
    const std::vector<QAction*> tool = main.tbr->ActionsOf("ID_View16Cameras");
    if (tool.empty()) {
        std::fprintf(stderr, "no tool ID_View16Cameras\n");
        return 1;
    }
    tool.back()->trigger();
    // The limit of 30 seconds ends the run with an error when a camera stays dark, instead of
    // letting it hang.
    if (!kestrum::testing::WaitFor([&] { return paints.All(); }, 30000)) {
        std::fprintf(stderr, "not every camera painted a picture\n");
        return 1;
    }
    // Taken from the noted paint times, not from the clock now, so the delay until the wait
    // noticed the last paint is left out.
    const qint64 total = paints.Last();
    const qint64 pauses = sleeper.Slept();
    // With a total of 16900 ms and 16050 ms of pauses, the own share is 850 ms and the goal is
    // met.
    const qint64 own = total - pauses;

    std::printf("start-up with %d cameras at %s frames/s, to the first painted picture of each "
                "in the 16-up view\n",
        kCameras, qPrintable(fps));
    std::printf("total_ms %lld\n", static_cast<long long>(total));
    std::printf("required_pauses_ms %lld (%d pauses of the camera refresh)\n",
        static_cast<long long>(pauses), sleeper.Count());
    std::printf("own_share_ms %lld (goal: at most 1000: %s)\n", static_cast<long long>(own),
        own <= 1000 ? "met" : "missed");
    // Subtracts only the pauses up to the connection, as later ones belong to the view's part of
    // the time.
    std::printf("  program start to every camera connected_ms %lld, of it own %lld\n",
        static_cast<long long>(connected), static_cast<long long>(connected - pausesBeforeView));
    std::printf(
        "  view opened to all painted_ms %lld\n", static_cast<long long>(total - connected));

    kui::Forms::Unload<frmCam>();
    main.Hide();
    kestrum::AppClosing = 0;
    // The sleeper lives on main's stack, so the runtime must let go of it before main returns.
    rt::SetSleeper(nullptr);
    return 0;
}
