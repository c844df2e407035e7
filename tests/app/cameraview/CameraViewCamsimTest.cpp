// The camera view against simulated camera servers: it loads, connects each
// camera's control with the stored login and plays the enabled ones.

#include <QApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cstdio>

#include "app/cameraview/Gif89aCam.h"
#include "app/cameraview/frmCam.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/ViewServicesForTest.h"
#include "tests/app/cameraview/FakeCamera.h"
#include "tests/platform/camera/CamsimProcess.h"
#include "tests/platform/ui/UiTestApp.h"

using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

// Lets the receivers deliver pictures until pred holds or the time is up.
template <class Pred>
bool WaitFor(Pred pred, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return pred();
}

// The camera view bound to simulated servers: rows added with the
// administrator's stored login, then the view opened with four tiles.
struct SimView {
    SimView()
    {
        proxy.host.clear();
        proxy.port = 0;
    }
    void AddRow(int row, const std::string& address, const std::string& mac, int enabled)
    {
        table.AddCamera(row, address, enabled);
        table.SetText(row, "SysMACAddress", mac);
        table.SetText(row, "LoginUser", "Admin");
        table.SetText(row, "LoginPassword", kcam::DigestHa1("Admin", "secret"));
    }
    frmCam& Open()
    {
        frmCamServices s = ViewServicesForTest(table, proxy, clock, globals);
        s.makeCam = [this](QWidget* parent, int k) {
            CamSlot slot = MakeGif89aSlot(parent, k);
            cams[static_cast<std::size_t>(k)] = static_cast<Gif89aCam*>(slot.control);
            return slot;
        };
        s.endProgram = [] { FAIL() << "the control's version was refused"; };
        BindfrmCam(std::move(s));
        frmCam& form = kui::Forms::Get<frmCam>();
        form.SetViewMode(1);
        form.Show();
        form.resize(800, 600);
        return form;
    }
    kcam::Gif89aControl* Tile(int k) const { return cams[static_cast<std::size_t>(k)]->Control(); }

    FakeRecords table;
    FakeProxy proxy;
    FixedClock clock;
    FakeViewGlobals globals;
    kui::ScriptedMessageBoxes boxes;
    std::array<Gif89aCam*, 16> cams {};
};

TEST(CameraViewCamsim, LoadsConnectsAndPlaysTheEnabledCameras)
{
    UiTestApp();
    camtest::CamsimProcess sim(3);
    SimView view;
    for (int row = 0; row < 3; ++row)
        view.AddRow(row, sim.Camera(row).Address(), sim.Camera(row).mac, row == 1 ? 0 : 1);
    frmCam& form = view.Open();
    auto& cams = view.cams;

    auto pictures = [&](int k) { return view.Tile(k)->PicturesShown(); };
    EXPECT_TRUE(WaitFor([&] { return pictures(0) > 2 && pictures(2) > 2; }, 10000))
        << "pictures: " << pictures(0) << ", " << pictures(2);
    EXPECT_EQ(cams[0]->PlayState(), 1);
    EXPECT_NE(cams[0]->DataRate(), 0);
    EXPECT_EQ(cams[1]->PlayState(), 0) << "a disabled camera is connected but not played";
    EXPECT_EQ(pictures(1), 0);
    EXPECT_EQ(cams[3]->PlayState(), 0) << "controls of no camera stay idle";
    EXPECT_TRUE(view.boxes.Shown().empty());

    // The live picture keeps coming while the view is hidden.
    form.Hide();
    const int before = pictures(0);
    EXPECT_TRUE(WaitFor([&] { return pictures(0) > before + 2; }, 5000));

    kui::Forms::Unload<frmCam>();
    EXPECT_EQ(cams[0]->PlayState(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Cameras at their bare addresses (each server its own loopback address, one
// port pair): a server that goes offline shows "no signal" on its tile within
// a few seconds while the others stay live, and plays again when it returns.
TEST(CameraViewCamsim, OfflineCameraShowsNoSignalUntilItReturns)
{
    UiTestApp();
    camtest::CamsimProcess sim(2, {"--address", "127.0.4.1", "--shared-ports"});
    sim.UseSharedPortsAsDefault();
    SimView view;
    for (int row = 0; row < 2; ++row)
        view.AddRow(row, sim.Camera(row).ip, sim.Camera(row).mac, 1);
    view.Open();

    ASSERT_TRUE(WaitFor(
        [&] { return view.Tile(0)->PicturesShown() > 2 && view.Tile(1)->PicturesShown() > 2; },
        10000));
    sim.Command(1, "offline");
    EXPECT_TRUE(WaitFor([&] { return view.Tile(1)->NoSignal(); }, 4000));
    EXPECT_EQ(view.cams[1]->DataRate(), 0);
    EXPECT_FALSE(view.Tile(0)->NoSignal());
    sim.Command(1, "online");
    EXPECT_TRUE(WaitFor([&] { return !view.Tile(1)->NoSignal(); }, 6000));
    EXPECT_NE(view.cams[1]->DataRate(), 0);

    kui::Forms::Unload<frmCam>();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
