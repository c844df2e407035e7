// The Tools tab's restart: asked first, waited out in the progress window,
// and reported when the server refused it or did not come back.

#include "tests/app/propertydialog/FakePropertyHost.h"

#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/frmProgress.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Timer.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;

namespace {

// Both tests call this, so the application is created just once, by whichever test runs first, and
// it is never deleted. The arguments are static because QApplication keeps references to argc and
// argv for as long as it lives.
void EnsureApp()
{
    static int argc = 1;
    static char name[] = "kestrum-tools-tab-test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

}  // namespace

// Runs the restart through its four outcomes on one open dialog. The fake camera's two answers
// decide how far the click gets, and the counters show where it stopped.
TEST(ToolsTab, RestartIsAskedWaitedOutAndCheckedAfterwards)
{
    EnsureApp();
    FakePropertyHost host;
    frmProperty& dlg = kui::Forms::Get<frmProperty>();
    dlg.m_iActiveCamera = "0";
    dlg.Show(vbModeless);
    // The cast is unchecked, so index 11 has to stay the Tools page's place in Pages().
    auto& tools = static_cast<PageTools&>(*dlg.Pages()[11]);
    kui::ScriptedMessageBoxes boxes;
    kui::ScriptedModals modals;
    // From here the progress window's timer moves by the Tick() calls in waitOut, so no real time
    // passes. The setting belongs to the Timer class and would outlast this test, hence the reset
    // at the end.
    kui::Timer::SetManualMode(true);
    int waits = 0;
    const auto waitOut = [&](kui::Form& f) {
        auto& wait = static_cast<frmProgress&>(f);
        EXPECT_EQ(wait.windowTitle(), "[str_frmProperty_reboot]");
        ++waits;
        // The limit of 600 ticks turns a window that never closes into a failed check instead of a
        // hang. IsLoaded is asked before each tick because the form must not be touched once it is
        // unloaded.
        for (int i = 0; i < 600 && kui::Forms::IsLoaded<frmProgress>(); ++i)
            wait.timer1->Tick();
    };

    // For the camera, -1 is success and 0 is failure. In the third row the restart is accepted but
    // the connection check fails, so there is one wait and then a report; in the fourth the
    // restart is refused, so the report comes without a wait.
    const struct {
        int answer;
        std::int16_t rebootAnswer, connected;
        int reboots, waits;
        bool reported;
    } cases[] = {
        {vbNo, -1, -1, 0, 0, false},
        {vbYes, -1, -1, 1, 1, false},
        {vbYes, -1, 0, 1, 1, true},
        {vbYes, 0, -1, 1, 0, true},
    };
    for (const auto& c : cases) {
        host.camera.reboots = 0;
        host.camera.rebootAnswer = c.rebootAnswer;
        host.camera.connected = c.connected;
        waits = 0;
        // The script keeps the boxes of earlier cases, so checks count from here: the four cases
        // start at 0, 1, 2 and 4.
        const std::size_t shown = boxes.Shown().size();
        boxes.SetNextAnswer(c.answer);
        if (c.waits)
            modals.OnNextModal(waitOut);
        tools.cmdReset_Click();
        EXPECT_EQ(boxes.Shown()[shown].prompt, "[str_frmProperty_Msg52]");
        EXPECT_EQ(host.camera.reboots, c.reboots);
        EXPECT_EQ(waits, c.waits);
        ASSERT_EQ(boxes.Shown().size(), shown + (c.reported ? 2 : 1));
        if (c.reported) {
            EXPECT_EQ(boxes.Shown().back().prompt, "[str_frmProperty_Msg78]");
        }
    }
    kui::Timer::SetManualMode(false);
    kui::Forms::Unload<frmProperty>();
}

// The file name and the cancel are queued in the order of the two clicks, so the second click must
// leave the first one's path standing.
TEST(ToolsTab, BrowseFillsThePathAndCancelKeepsIt)
{
    EnsureApp();
    FakePropertyHost host;
    frmProperty& dlg = kui::Forms::Get<frmProperty>();
    dlg.sBINFile = "Firmware (*.bin)|*.bin";
    auto& tools = static_cast<PageTools&>(*dlg.Pages()[11]);
    kui::ScriptedFileDialogs files;
    files.SetNextFileName("/srv/firmware/kc.bin");
    files.SetNextCancel();

    tools.cmdBrowse_Click();
    tools.cmdBrowse_Click();

    EXPECT_EQ(tools.ui.txtFirmwareFileName->text(), "/srv/firmware/kc.bin");
    ASSERT_EQ(files.Shown().size(), 2u);
    EXPECT_EQ(files.Shown()[0].title, "Open Profile");
    EXPECT_EQ(files.Shown()[0].flags, 4100);
    ASSERT_EQ(files.Shown()[0].filters.size(), 1u);
    EXPECT_EQ(files.Shown()[0].filters[0].pattern, "*.bin");
    kui::Forms::Unload<frmProperty>();
}
