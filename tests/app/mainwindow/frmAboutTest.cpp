// The about box: its version line and every way of closing it.

#include "app/mainwindow/AboutVersion.h"
#include "tests/app/mainwindow/WidgetTestApp.h"
#include "app/mainwindow/frmAbout.h"
#include "tests/support/FakeWindows.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

TEST(AboutVersion, PlainDecimalsThenTheBuildStamp)
{
    // Called without arguments, the text starts with the program's own number, here 3.43.1. Given
    // 4, 0 and 12 it joins them as they are, so the 0 stays and 12 gets no padding, while the
    // stamp behind them does not change.
    EXPECT_EQ(AboutVersionText(), "3.43.1.20030617.163000");
    EXPECT_EQ(AboutVersionText(4, 0, 12), "4.0.12.20030617.163000");
}

TEST(frmAbout, EveryWayOfClosingUnloadsIt)
{
    WidgetTestApp();
    kui::ScriptedModals modals;
    testing::FakeMainWindow main;
    const std::function<void(frmAbout&)> closers[] = {
        [](frmAbout& d) { d.cmdOK->click(); },
        [](frmAbout& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmAbout& d) { QTest::keyClick(d.cmdOK, Qt::Key_Return); },
        [](frmAbout&) {},  // the close box
    };
    // Each pass opens the dialog afresh and reads its texts inside the modal callback, because
    // after Show returns the form is expected to be unloaded and can no longer be asked.
    for (const auto& close : closers) {
        std::string version, title;
        modals.OnNextModal([&](kui::Form& f) {
            auto& d = static_cast<frmAbout&>(f);
            version = d.lblVersion->text().toStdString();
            title = d.windowTitle().toStdString();
            close(d);
        });
        // The fake main window outlives the passes, so without this the second pass would find
        // four log entries instead of two.
        main.log.clear();
        kui::Forms::Get<frmAbout>().Show(vbModal);
        EXPECT_FALSE(kui::Forms::IsLoaded<frmAbout>());
        EXPECT_EQ(main.log, (std::vector<std::string> {"timer1 off", "timer1 on"}))
            << "off while open, running again after";
        EXPECT_EQ(version, "3.43.1.20030617.163000");
        EXPECT_EQ(title, "About Kestrum");
    }
    EXPECT_EQ(modals.Unanswered(), 0);
}

TEST(frmAbout, DestroyedWithoutUnloadPutsTimer1Back)
{
    WidgetTestApp();
    testing::FakeMainWindow main;
    // Show is not called here, yet "timer1 off" is expected in the log, so getting the form must
    // already switch the timer off. The delete goes past Unload, which leaves the destructor to
    // switch it on again.
    delete &kui::Forms::Get<frmAbout>();
    EXPECT_EQ(main.log, (std::vector<std::string> {"timer1 off", "timer1 on"}));
    EXPECT_FALSE(kui::Forms::IsLoaded<frmAbout>());
}

}  // namespace
}  // namespace kestrum::test
