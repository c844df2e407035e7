// The real program, offscreen, against a simulated camera server: the
// operator opens a camera's properties from the menu, chooses another time
// zone on the Date/Time tab with the arrow key and confirms with Enter; the
// dialog closes and the server has the new time zone.

#include "app/mainwindow/frmMain.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kestrum::testing::PickTool;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

using PropertyKeyboardAcceptanceTest = kestrum::testing::OneCamsimProgram;

TEST_F(PropertyKeyboardAcceptanceTest, ATimeZoneConfirmedWithEnterReachesTheServer)
{
    frmMain& main = *started;
    main.explorer->Model().SetSelectedIndex(0);

    std::string zoneChosen;
    bool closed = false;
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        dlg.tab->SelectTab("DateTime");
        auto* zone = dlg.Control<QComboBox>("cboDateSyncTimeZone");
        zone->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return zone->hasFocus(); }, 2000));
        ASSERT_EQ(zone->currentText(), "0");
        QTest::keyClick(zone, Qt::Key_Down);
        zoneChosen = zone->currentText().toStdString();
        QTest::keyClick(zone, Qt::Key_Return);
        closed = dlg.isHidden();
    });
    PickTool(*main.tbr, "ID_CameraProperty");

    EXPECT_EQ(modals.Shown(), (std::vector<std::string> {"frmLogin", "frmProperty"}));
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_EQ(zoneChosen, "+1");
    EXPECT_TRUE(closed);
    // The server's own setting, read with the administrator's login.
    kcam::Gif89aControl widget;
    kcam::Gif89a server(&widget);
    server.ServerAddress(sim.Camera(0).Address());
    server.LoginUserName("Admin");
    server.LoginPlainPassword("secret");
    ASSERT_EQ(server.GetConfig(), -1);
    EXPECT_EQ(server.GetConfigInt("DateSyncTimeZone"), 60);

    StopProgram(main);
}

}  // namespace
