// The dialog's controls as the settings exchange reaches them, and the
// progress wait it shows.

#include "tests/app/propertydialog/FakePropertyHost.h"

#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/frmProgress.h"
#include "tests/platform/ui/TitleFits.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;

namespace {

// The host is a member, so it exists before SetUp creates the dialog and is destroyed only after
// TearDown has unloaded it.
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QApplication refers to argc and argv for as long as it lives, and it outlives this test,
        // so both are static.
        static int argc = 1;
        static char name[] = "kestrum-dialog-controls-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        dlg = &kui::Forms::Get<frmProperty>();
        dlg->m_iActiveCamera = "1";
        dlg->Show(vbModeless);
        QApplication::processEvents();
    }
    void TearDown() override { kui::Forms::Unload<frmProperty>(); }

    // Gives 0 when the step raises nothing; an exception of another type passes through and fails
    // the test.
    long ErrorOf(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const rt::RuntimeError& e) {
            return e.Number();
        }
        return 0;
    }

    FakePropertyHost host;
    frmProperty* dlg = nullptr;
};

}  // namespace

TEST_F(Controls, SettingRaisesTheEventsAnEditWould)
{
    auto& c = dlg->Controls();
    c.SetText("txtSysName", "");  // the same text: Change all the same
    EXPECT_EQ(dlg->ChangedGroups, 2);
    dlg->ChangedGroups = 0;
    // With IsLoading set the text still lands but no change is flagged, so a loading can fill
    // fields without marking them edited.
    dlg->IsLoading = true;
    c.SetText("txtYear", "2026");
    EXPECT_EQ(c.Text("txtYear"), "2026");
    EXPECT_EQ(dlg->ChangedGroups, 0);
    dlg->IsLoading = false;

    host.preview->calls.clear();
    c.SetListIndex("cboDisplayDate", 0);  // the same entry: Click all the same
    c.SetListIndex("cboDisplayDate", 2);
    EXPECT_EQ(host.preview->calls, (std::vector<std::string> {"DateStamp 0", "DateStamp 2"}));
    EXPECT_EQ(ErrorOf([&] { c.SetListIndex("cboDisplayDate", 3); }), 380);
    EXPECT_EQ(c.ListIndex("cboDisplayDate"), 2);

    // With button 1 on, button 0 must be off; button 1 can also be switched off by itself, without
    // choosing another.
    c.SetValue("optWEPKeyFormat_1", true);
    EXPECT_FALSE(c.Value("optWEPKeyFormat_0"));
    c.SetValue("optWEPKeyFormat_1", false);
    EXPECT_FALSE(c.Value("optWEPKeyFormat_1"));

    // A position beyond the range is pulled to its limit, here 99 to 30, where the list index
    // above raises 380 instead.
    c.SetPosition("udLimitTime", 99);
    EXPECT_EQ(c.Position("udLimitTime"), 30);
    c.SetPathText("Path3", 2, "/srv/rec");
    c.SetPathChecked("Path3", true);
    EXPECT_EQ(c.PathText("Path3", 2), "/srv/rec");
    EXPECT_TRUE(dlg->RecordingPage().ui.ListViewPath->Model().Checked(2));

    c.SelectTab("Tools");
    EXPECT_EQ(c.SelectedTab(), "Tools");
}

TEST_F(Controls, UnknownNamesAndMembersAreRunTimeErrors)
{
    auto& c = dlg->Controls();
    EXPECT_EQ(ErrorOf([&] { c.SetText("txtNoSuchBox", "x"); }), 35601);
    EXPECT_EQ(ErrorOf([&] { c.Value("txtSysName"); }), 438);
    EXPECT_EQ(ErrorOf([&] { c.PathText("Path9", 1); }), 35601);
    // The host was given no previewCamera, so its CreatePreview returned a null control, and
    // asking for that control raises 91.
    EXPECT_EQ(ErrorOf([&] { c.camPreview(); }), 91);
}

TEST_F(Controls, ProgressWaitIsWideEnoughForItsTitle)
{
    kui::ScriptedModals modals;
    for (const char* title : {"The camera server is restarting with the new firmware...",
             "新しいファームウェアでカメラサーバーを再起動しています..."}) {
        ::testing::AssertionResult fits = ::testing::AssertionFailure() << "not shown";
        // The wait refuses a close of the operator's: it is ended from code.
        modals.OnNextModal([&](kui::Form& wait) {
            fits = TitleFits(wait);
            kui::Forms::Unload<frmProgress>();
        });
        dlg->Controls().ShowProgress(title, 25000);
        // The result starts as the failure "not shown", so a wait that never reached the callback
        // fails here too.
        EXPECT_TRUE(fits);
        EXPECT_FALSE(kui::Forms::IsLoaded<frmProgress>());
    }
}

TEST_F(Controls, ProgressWaitClosesItselfWhenTheBarIsFull)
{
    kui::Timer::SetManualMode(true);
    kui::ScriptedModals modals;
    int ticks = 0;
    std::string label;
    modals.OnNextModal([&](kui::Form& f) {
        auto& wait = static_cast<frmProgress&>(f);
        EXPECT_EQ(wait.windowTitle(), "restarting");
        EXPECT_EQ(wait.lblComplete->text(), "[str_lblComplete]");
        // The last Tick unloads the form, so IsLoaded is asked before each use of it and the label
        // is read ahead of the tick. The limit of 1000 ends the loop if the bar never fills.
        while (kui::Forms::IsLoaded<frmProgress>() && ticks < 1000) {
            label = wait.lblProgress->text().toStdString();
            wait.timer1->Tick();
            ++ticks;
        }
    });
    dlg->Controls().ShowProgress("restarting", 25000);
    kui::Timer::SetManualMode(false);
    // The label already read 100% before tick 251, so the bar is full after 250 ticks at the
    // latest and a further tick closes the form.
    EXPECT_EQ(ticks, 251);
    EXPECT_EQ(label, "100%");
    EXPECT_FALSE(kui::Forms::IsLoaded<frmProgress>());
}
