// The Image tab against a simulated camera server: the live adjustment
// reaches the server, an out-of-range entry does not, and Cancel puts the
// loaded picture settings back.

#include "tests/app/propertydialog/FakePropertyHost.h"

#include "app/propertydialog/GifPorts.h"
#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/Camsim.h"
#include "tests/platform/camera/TestApp.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;

namespace {

// A camera control addressed and logged in as the program connects a camera.
struct LiveControl {
    explicit LiveControl(const std::string& address)
    {
        cam.ConnectStatus(99);
        cam.ServerAddress(address);
        cam.LoginUserName("Admin");
        cam.LoginPlainPassword("secret");
    }
    std::int32_t ServerValue(const std::string& key)
    {
        cam.GetConfig();
        return cam.GetConfigInt(key);
    }
    kcam::Gif89aControl widget;
    kcam::Gif89a cam {&widget};
};

// The property dialog's host whose live camera is a control on one
// simulated server, and a second control that reads what the server holds.
class ImageTabCamsim : public ::testing::Test {
protected:
    ImageTabCamsim() { host.live = &port; }

    // The dialog's loading reads `keys`, in the order of its loaded image
    // settings, through the live control.
    void LoadReads(std::vector<const char*> keys)
    {
        host.load = [this, keys](frmProperty& d) {
            live.cam.GetConfig();
            int i = 0;
            for (const char* key : keys)
                d.LoadedImage[static_cast<std::size_t>(i++)] =
                    static_cast<std::int16_t>(live.cam.GetConfigInt(key));
        };
    }

    // The dialog of camera 0, shown modeless and loaded.
    static frmProperty& ShowDialog()
    {
        frmProperty& dlg = kui::Forms::Get<frmProperty>();
        dlg.m_iActiveCamera = "0";
        dlg.Show(vbModeless);
        QApplication::processEvents();
        return dlg;
    }

    bool app_ = (camtest::EnsureApp(), true);
    camtest::CamsimProcess sim {1};
    LiveControl live {sim.Camera(0).Address()};
    LiveControl probe {sim.Camera(0).Address()};
    GifLiveCamera port {live.cam};
    FakePropertyHost host;
};

}  // namespace

TEST_F(ImageTabCamsim, LiveAdjustmentAndCancelReachTheServer)
{
    const std::int32_t loadedBrightness = probe.ServerValue("ImageBrightness");
    const std::int32_t loadedHue = probe.ServerValue("ImageHue");
    LoadReads({"ImageBrightness", "ImageContrast", "ImageHue", "ImageResolution",
        "ImageCompression", "ImageFrameRate", "ImageLightFreq"});
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper useSleeper(sleeper);
    kui::ScriptedMessageBoxes boxes;

    frmProperty& dlg = ShowDialog();
    PageImage& page = dlg.ImagePage();
    const std::int32_t newBrightness = loadedBrightness == 100 ? 101 : 100;
    page.ui.sliImageBrightness->SetValue(newBrightness);
    page.SliderReleased(ImageField::Brightness);
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {3000});
    EXPECT_EQ(probe.ServerValue("ImageBrightness"), newBrightness);

    page.ui.txtImageHue->setText("0");
    page.ValidateImageField(ImageField::Hue);
    EXPECT_EQ(page.ui.txtImageHue->text(), "1");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(probe.ServerValue("ImageHue"), loadedHue);

    dlg.cmdCancel->click();
    EXPECT_EQ(probe.ServerValue("ImageBrightness"), loadedBrightness);
    EXPECT_TRUE(dlg.Cancel);
    kui::Forms::Unload<frmProperty>();
}

// A loading that read the levels only (a server without the other keys, or
// reads that failed): Cancel puts the levels back and sends nothing else, so
// the server keeps its resolution, compression and light frequency.
TEST_F(ImageTabCamsim, CancelSendsOnlyTheValuesTheLoadingRead)
{
    LoadReads({"ImageBrightness", "ImageContrast", "ImageHue"});
    const std::int32_t loadedBrightness = probe.ServerValue("ImageBrightness");
    const std::int32_t resolution = probe.ServerValue("ImageResolution");
    const std::int32_t compression = probe.ServerValue("ImageCompression");
    ASSERT_NE(resolution, 0);
    ASSERT_NE(compression, 0);
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper useSleeper(sleeper);
    kui::ScriptedMessageBoxes boxes;

    frmProperty& dlg = ShowDialog();
    PageImage& page = dlg.ImagePage();
    page.ui.sliImageBrightness->SetValue(loadedBrightness == 100 ? 101 : 100);
    page.SliderReleased(ImageField::Brightness);
    ASSERT_NE(probe.ServerValue("ImageBrightness"), loadedBrightness);

    dlg.cmdCancel->click();
    EXPECT_EQ(probe.ServerValue("ImageBrightness"), loadedBrightness);
    EXPECT_EQ(probe.ServerValue("ImageResolution"), resolution);
    EXPECT_EQ(probe.ServerValue("ImageCompression"), compression);
    EXPECT_TRUE(boxes.Shown().empty());
    kui::Forms::Unload<frmProperty>();
}

TEST(ToolsCamsim, RestartReachesTheServer)
{
    camtest::EnsureApp();
    camtest::CamsimProcess sim(1);
    LiveControl live(sim.Camera(0).Address());
    GifLiveCamera port(live.cam);
    EXPECT_EQ(port.Reboot(), -1);
    EXPECT_TRUE(sim.WaitRestarts(0, 1));
    EXPECT_EQ(port.CheckConnection(), -1);
}
