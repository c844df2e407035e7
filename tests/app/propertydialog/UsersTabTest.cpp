// The User tab offscreen: the add-user dialog's checks, Add's refusals, and
// the table following only what the server accepted.

#include "tests/app/propertydialog/FakePropertyHost.h"

#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/UserAccounts.h"
#include "app/propertydialog/frmAddUser.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;

// The rows sit on both sides of each limit: a name has 1 to 12 ASCII letters, digits or
// underscores, and a password at most 8 characters. With 63 accounts listed one more fits; with 64
// it is refused.
TEST(NewAccount, TheAddDialogsChecks)
{
    const struct {
        const char* name;
        const char* password;
        int listed;
        AccountProblem problem;
    } cases[] = {
        {"abcdefghijkl", "", 0, AccountProblem::None},
        {"abcdefghijklm", "", 0, AccountProblem::Name},
        {"a b", "", 0, AccountProblem::Name},
        {"a-b", "", 0, AccountProblem::Name},
        {"\xc3\xa9t\xc3\xa9", "", 0, AccountProblem::Name},
        {"", "", 0, AccountProblem::Name},
        {"guest_1", "12345678", 0, AccountProblem::None},
        {"guest_1", "123456789", 0, AccountProblem::Password},
        {"guest_1", "", 63, AccountProblem::None},
        {"guest_1", "", 64, AccountProblem::TooMany},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNewAccount(c.name, c.password, c.listed), c.problem) << c.name;
}

namespace {

// Opens the dialog over a fake camera with two accounts already loaded, then drives the User page
// directly. Tests steer the server through host.camera.answer, where -1 accepts and 0 refuses, and
// read back what reached it from host.camera.users.
class UsersTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QApplication keeps references to these, so they must outlive the function.
        static int argc = 1;
        static char name[] = "kestrum-users-tab-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        // Has to be set before Show, because the dialog calls it when it is first activated.
        host.load = [](frmProperty& d) {
            d.UserTable[0] = {"admin", "a", 1};
            // The capital G matters: the duplicate test adds GUEST and expects it to clash with
            // this name.
            d.UserTable[1] = {"Guest", "g", 0};
            d.NumOfUser = 2;
            d.RefreshUserList();
        };
        dlg = &kui::Forms::Get<frmProperty>();
        dlg->m_iActiveCamera = "0";
        dlg->Show(vbModeless);
        QApplication::processEvents();
        page = &static_cast<PageUsers&>(*dlg->Pages()[6]);
    }
    // Runs before the fixture's members are destroyed, so the host still exists while the dialog
    // goes. Afterwards dlg and page point to nothing valid.
    void TearDown() override { kui::Forms::Unload<frmProperty>(); }

    // Add through the dialog, as the operator fills it.
    void Add(const std::string& name, const std::string& password = "", bool output = false)
    {
        // Queued before the click below, which opens the dialog and runs this handler inside the
        // call. The first two checks show that nothing typed in an earlier Add is left over.
        modals.OnNextModal([=](kui::Form& f) {
            auto& add = static_cast<frmAddUser&>(f);
            EXPECT_FALSE(add.cmdOK->isEnabled());
            EXPECT_TRUE(add.txtUserName->text().isEmpty());
            add.txtUserName->setText(QString::fromStdString(name));
            add.txtPassword->setText(QString::fromStdString(password));
            add.chkOutputControl->setChecked(output);
            add.cmdOK->click();
        });
        page->cmdAddUser_Click();
    }
    // Joins each row as name|mark, so an account without I/O rights ends in a bare bar, as in
    // "Guest|".
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        kui::ListModel& list = page->ui.lstUser->Model();
        for (int r = 0; r < list.ListCount(); ++r)
            rows.push_back(list.CellText(r, 0) + "|" + list.CellText(r, 1));
        return rows;
    }

    FakePropertyHost host;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmProperty* dlg = nullptr;
    PageUsers* page = nullptr;
};

}  // namespace

// The first two names are refused by the program itself, whatever their case, and never reach the
// camera. The third is refused by the server, which must leave the table at two accounts.
TEST_F(UsersTab, AddRefusesDuplicatesAndRootAndFollowsTheServer)
{
    Add("GUEST");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(
        boxes.Shown()[0].prompt, "[ GUEST ]\r\n[str_frmProperty_Msg1]\r\n[str_frmProperty_Msg2]");
    Add("Root");
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].prompt, "[str_frmProperty_Msg3]");
    EXPECT_TRUE(host.camera.users.empty());

    host.camera.answer = 0;  // the server refuses
    Add("viewer");
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[2].prompt, "[str_frmProperty_Msg76]");
    EXPECT_EQ(dlg->NumOfUser, 2);

    host.camera.answer = -1;
    Add("viewer", "pw", true);
    // The trailing digit is the output right. The refused attempt asked for none, the accepted one
    // did, so both calls are recorded though one account was added.
    EXPECT_EQ(host.camera.users, (std::vector<std::string> {"add viewer 0", "add viewer 1"}));
    EXPECT_EQ(Rows(),
        (std::vector<std::string> {
            "admin|[str_lstUser_Yes]", "Guest|", "viewer|[str_lstUser_Yes]"}));
    // Adding changes no setting of the server's configuration.
    EXPECT_EQ(dlg->ChangedGroups, 0);

    // The close box adds nothing.
    page->cmdAddUser_Click();
    EXPECT_EQ(dlg->NumOfUser, 3);
}

// A refused name leaves the dialog open with the text in place. Emptying the field disables OK
// again, and Cancel is needed to end the modal call.
TEST_F(UsersTab, TheAddDialogKeepsABadNameForCorrection)
{
    modals.OnNextModal([](kui::Form& f) {
        auto& add = static_cast<frmAddUser&>(f);
        add.txtUserName->setText("has space");
        add.cmdOK->click();
        EXPECT_TRUE(add.isVisible());
        add.txtUserName->setText("");
        EXPECT_FALSE(add.cmdOK->isEnabled());
        add.cmdCancel->click();
    });
    page->cmdAddUser_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt,
        "[str_frmAddUser_Msg1]\r\n1. [str_frmAddUser_Msg2]\r\n2. [str_frmAddUser_Msg3]");
    EXPECT_TRUE(host.camera.users.empty());
}

// The selected row's index is what goes to the server. The refused delete of row 1 keeps both
// accounts; the accepted delete of row 0 removes admin and moves Guest up.
TEST_F(UsersTab, DeleteTakesTheCurrentRowOrNothing)
{
    page->cmdDeleteUser_Click();  // no current row
    EXPECT_TRUE(host.camera.users.empty());
    page->ui.lstUser->Model().SetSelectedIndex(1);
    host.camera.answer = 0;
    page->cmdDeleteUser_Click();
    EXPECT_EQ(dlg->NumOfUser, 2);
    host.camera.answer = -1;
    page->ui.lstUser->Model().SetSelectedIndex(0);
    page->cmdDeleteUser_Click();
    EXPECT_EQ(host.camera.users, (std::vector<std::string> {"delete 1", "delete 0"}));
    EXPECT_EQ(Rows(), std::vector<std::string> {"Guest|"});
    EXPECT_EQ(dlg->ChangedGroups, 0);
}
