// The camera view against simulated camera servers: it loads, connects each
// camera's control with the stored login and plays the enabled ones.

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

#include "app/cameraview/frmCam.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/BinDir.h"
#include "tests/app/cameraview/ViewControls.h"
#include "tests/support/Camsim.h"
#include "tests/support/Wait.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/FakeCameraServer.h"

using namespace kestrum;
using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject {
    std::map<const QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

TEST(CameraViewCamsim, LoadsConnectsAndPlaysTheEnabledCameras)
{
    UiTestApp();
    camtest::CamsimProcess sim(3);

    ResetProgramState();
    ProgramFolder = BinDir();
    LanguageConfig = "english";
    kui::ScriptedMessageBoxes boxes;
    const std::string stored = kcam::DigestHa1("Admin", "secret");
    for (int row = 0; row < 3; ++row) {
        const camtest::CamsimCamera& s = sim.Camera(row);
        AddCamera(row, s.Address(), row == 1 ? 0 : 1);
        SetCamText(row, SysMACAddress, s.mac);
        SetCamText(row, LoginUser, "Admin");
        SetCamText(row, LoginPassword, stored);
    }

    ViewControls controls;
    frmCamServices s;
    s.makeCam = [&controls](QWidget* parent, int k) { return controls.Make(parent, k); };
    s.endProgram = [] { FAIL() << "the control's version was refused"; };
    BindfrmCam(std::move(s));

    frmCam& form = kui::Forms::Get<frmCam>();
    form.SetViewMode(1);
    form.Show();
    form.resize(800, 600);

    auto pictures = [&](int k) { return controls.Control(k)->PicturesShown(); };
    EXPECT_TRUE(WaitFor([&] { return pictures(0) > 2 && pictures(2) > 2; }, 10000))
        << "pictures: " << pictures(0) << ", " << pictures(2);
    EXPECT_EQ(cam(0).PlayState(), 1);
    EXPECT_NE(cam(0).DataRate(), 0);
    EXPECT_EQ(cam(1).PlayState(), 0) << "a disabled camera is connected but not played";
    EXPECT_EQ(pictures(1), 0);
    EXPECT_EQ(cam(3).PlayState(), 0) << "controls of no camera stay idle";
    EXPECT_TRUE(boxes.Shown().empty());

    // A new picture repaints its own tile only: not the window under it, nor
    // the camera buttons laid over the tiles; and the tile shows the picture.
    WaitFor([] { return false; }, 200);  // the window's first paints are over
    PaintCounter counter;
    std::vector<QWidget*> others {&form, form.findChild<QWidget*>("picCameras")};
    for (int k = 0; k < 4; ++k)
        others.push_back(form.findChild<QPushButton*>(QString("cmdCam_%1").arg(k)));
    for (QWidget* w : others)
        w->installEventFilter(&counter);
    controls.Control(0)->installEventFilter(&counter);
    const int shown = pictures(0);
    EXPECT_TRUE(WaitFor([&] { return pictures(0) > shown + 3; }, 5000));
    WaitFor([] { return false; }, 100);
    EXPECT_GE(counter.paints[controls.Control(0)], 2);
    for (QWidget* w : others) {
        EXPECT_EQ(counter.paints[w], 0) << w->objectName().toStdString();
        w->removeEventFilter(&counter);
    }
    controls.Control(0)->removeEventFilter(&counter);
    const QImage tile = controls.Control(0)->grab().toImage();
    const QImage picture = controls.Control(0)->Picture();
    ASSERT_EQ(picture.size(), tile.size());
    for (const QPoint at : {QPoint(picture.width() / 2, picture.height() / 2),
             QPoint(picture.width() - 5, picture.height() - 5)})
        EXPECT_EQ(tile.pixel(at), picture.pixel(at)) << at.x() << "," << at.y();

    // The live picture keeps coming while the view is hidden.
    form.Hide();
    const int before = pictures(0);
    EXPECT_TRUE(WaitFor([&] { return pictures(0) > before + 2; }, 5000));

    // Unloading stops the controls; a reference held past the window's end
    // stays valid, and the control answers that it is gone.
    kcam::Gif89a first(controls.Control(0));
    kui::Forms::Unload<frmCam>();
    EXPECT_EQ(first.PlayState(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_THROW(first.PlayState(), kcam::Gif89aError);
    ResetProgramState();
}

// Cameras at their bare addresses (each server its own loopback address, one
// port pair): a server that goes offline shows "no signal" on its tile within
// a few seconds while the others stay live, and plays again when it returns.
TEST(CameraViewCamsim, OfflineCameraShowsNoSignalUntilItReturns)
{
    UiTestApp();
    camtest::CamsimProcess sim(2, {"--address", "127.0.4.1", "--shared-ports"});
    sim.UseSharedPortsAsDefault();

    ResetProgramState();
    ProgramFolder = BinDir();
    LanguageConfig = "english";
    kui::ScriptedMessageBoxes boxes;
    for (int row = 0; row < 2; ++row) {
        AddCamera(row, sim.Camera(row).ip, 1);
        SetCamText(row, SysMACAddress, sim.Camera(row).mac);
        SetCamText(row, LoginUser, "Admin");
        SetCamText(row, LoginPassword, kcam::DigestHa1("Admin", "secret"));
    }
    ViewControls controls;
    frmCamServices s;
    s.makeCam = [&controls](QWidget* parent, int k) { return controls.Make(parent, k); };
    BindfrmCam(std::move(s));
    frmCam& form = kui::Forms::Get<frmCam>();
    form.SetViewMode(1);
    form.Show();
    form.resize(800, 600);

    auto tile = [&](int k) { return controls.Control(k); };
    ASSERT_TRUE(WaitFor(
        [&] { return tile(0)->PicturesShown() > 2 && tile(1)->PicturesShown() > 2; }, 10000));
    sim.Command(1, "offline");
    EXPECT_TRUE(WaitFor([&] { return tile(1)->NoSignal(); }, 4000));
    EXPECT_EQ(cam(1).DataRate(), 0);
    EXPECT_FALSE(tile(0)->NoSignal());
    sim.Command(1, "online");
    EXPECT_TRUE(WaitFor([&] { return !tile(1)->NoSignal(); }, 6000));
    EXPECT_NE(cam(1).DataRate(), 0);

    kui::Forms::Unload<frmCam>();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetProgramState();
}

}  // namespace
