// The real program, offscreen, against a simulated camera server: the
// operator opens a camera's properties from the menu, chooses another time
// zone on the Date/Time tab with the arrow key and confirms with Enter; the
// dialog closes and the server has the new time zone. Enter on another
// button presses that button; a brightness out of range stops OK, by key
// and by mouse.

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
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kestrum::testing::PickTool;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

using PropertyKeyboardAcceptanceTest = kestrum::testing::OneCamsimProgram;

// The server's own setting, read with the administrator's login.
int ServerSetting(const camtest::CamsimProcess& sim, const char* key)
{
    kcam::Gif89aControl widget;
    kcam::Gif89a server(&widget);
    server.ServerAddress(sim.Camera(0).Address());
    server.LoginUserName("Admin");
    server.LoginPlainPassword("secret");
    if (server.GetConfig() != -1)
        return -1000;
    return server.GetConfigInt(key);
}

// Puts the focus on `widget` of the active dialog, as Tab would.
void FocusOn(frmProperty& dlg, QWidget* widget)
{
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([&] { return widget->hasFocus(); }, 2000));
}

// Another time zone chosen, then Enter on a button other than OK: that
// button acts, not OK.
TEST_F(PropertyKeyboardAcceptanceTest, EnterOnAButtonPressesThatButton)
{
    frmMain& main = *started;
    const struct {
        const char* button;
        bool closes;
        int zoneAfter;
    } cases[] = {
        {"cmdCancel", true, 0},
        {"cmdApply", false, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        main.explorer->Model().SetSelectedIndex(0);
        bool closed = false;
        modals.OnNextModal([&](kui::Form& form) {
            auto& dlg = dynamic_cast<frmProperty&>(form);
            dlg.tab->SelectTab("DateTime");
            auto* zone = dlg.Control<QComboBox>("cboDateSyncTimeZone");
            ASSERT_EQ(zone->currentText(), "0");
            FocusOn(dlg, zone);
            QTest::keyClick(zone, Qt::Key_Down);
            auto* button = dlg.Control<QPushButton>(c.button);
            FocusOn(dlg, button);
            QTest::keyClick(button, Qt::Key_Return);
            closed = dlg.isHidden();
            if (!closed)
                dlg.cmdCancel->click();
        });
        PickTool(*main.tbr, "ID_CameraProperty");
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(ServerSetting(sim, "DateSyncTimeZone"), c.zoneAfter);
    }
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    StopProgram(main);
}

// A brightness of 200 typed, then OK by Enter, by its access key or by the
// mouse: the field's check refuses it, and OK does not act; the dialog
// stays with the focus on the field, and the server keeps its brightness.
TEST_F(PropertyKeyboardAcceptanceTest, ARefusedFieldStopsOKByKeyAndByMouse)
{
    frmMain& main = *started;
    const int brightness = ServerSetting(sim, "ImageBrightness");
    ASSERT_GE(brightness, 1);
    const std::string outOfRange = kestrum::LangText("frmProperty", "str_frmProperty_Msg55");
    const struct {
        const char* how;
        std::function<void(frmProperty&, QLineEdit*)> press;
    } cases[] = {
        {"Enter", [](frmProperty&, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Return); }},
        {"mouse",
            [](frmProperty& dlg, QLineEdit*) { QTest::mouseClick(dlg.cmdOK, Qt::LeftButton); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        main.explorer->Model().SetSelectedIndex(0);
        boxes.ClearShown();
        bool stayed = false;
        bool focusBack = false;
        std::string shownText;
        modals.OnNextModal([&](kui::Form& form) {
            auto& dlg = dynamic_cast<frmProperty&>(form);
            dlg.tab->SelectTab("Image");
            auto* field = dlg.Control<QLineEdit>("txtImageBrightness");
            FocusOn(dlg, field);
            field->selectAll();
            QTest::keyClicks(field, "200");
            c.press(dlg, field);
            stayed = dlg.isVisible();
            focusBack = field->hasFocus();
            shownText = field->text().toStdString();
            if (stayed)
                dlg.cmdCancel->click();
        });
        PickTool(*main.tbr, "ID_CameraProperty");
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Shown()[0].prompt, outOfRange);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(focusBack);
        EXPECT_EQ(shownText, "128");
        EXPECT_EQ(ServerSetting(sim, "ImageBrightness"), brightness);
    }
    StopProgram(main);
}

// A brightness typed and the dialog left with Esc: Cancel puts the
// server's picture back, and the value typed does not follow it there when
// the dialog closes.
TEST_F(PropertyKeyboardAcceptanceTest, EscGivesUpABrightnessTyped)
{
    frmMain& main = *started;
    const int brightness = ServerSetting(sim, "ImageBrightness");
    ASSERT_GE(brightness, 1);
    main.explorer->Model().SetSelectedIndex(0);
    bool closed = false;
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        dlg.tab->SelectTab("Image");
        auto* field = dlg.Control<QLineEdit>("txtImageBrightness");
        FocusOn(dlg, field);
        field->selectAll();
        QTest::keyClicks(field, QString::number(brightness == 100 ? 90 : 100));
        QTest::keyClick(field, Qt::Key_Escape);
        closed = dlg.isHidden();
    });
    PickTool(*main.tbr, "ID_CameraProperty");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_EQ(ServerSetting(sim, "ImageBrightness"), brightness);
    StopProgram(main);
}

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
