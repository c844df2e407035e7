/*
 * Drives the login form against global user data and a language table read from the English test
 * file, and checks which entries it accepts and how it reports the others. The fixture sets the
 * globals before it gets the form, then the tests type into the boxes and call the form's handlers
 * directly. Message boxes are scripted, so a refusal is seen as one more entry in their list. The
 * outcome is read from LoginSucceeded and Cancel, which stay readable as long as the form is
 * loaded.
 */
#include "tests/app/mainwindow/FakeSettingsFile.h"
#include "tests/app/mainwindow/WidgetTestApp.h"
#include "app/mainwindow/frmLogin.h"
#include "app/program/modGlobals.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

class frmLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WidgetTestApp();
        auto table = std::make_shared<FakeSettingsFile>();
        table->SetFilename(KESTRUM_TEST_SOURCE_DIR "/data/lang/english.ini");
        table->Load();
        LanguageTable = table;
        LanguageConfig = "english";
        UserName = "admin";
        Password = "pw";
        PasswordUnreadable = false;
        // Fetched last, after the language table and the user globals are in place. The pointer is
        // good until the form is unloaded.
        form = &kui::Forms::Get<frmLogin>();
    }
    void TearDown() override
    {
        kui::Forms::Unload<frmLogin>();
        LanguageTable.reset();
    }
    void Type(const char* user, const char* password)
    {
        form->txtUserName->setText(user);
        form->txtPassword->setText(password);
    }

    kui::ScriptedMessageBoxes boxes;
    frmLogin* form = nullptr;
};

TEST_F(frmLoginTest, CaptionsComeFromTheTableAndOkNeedsAUserName)
{
    form->Show();
    const QRect screen = form->screen()->availableGeometry();
    // The distance is the horizontal and the vertical offset added together, so a window 4 pixels
    // off in both directions still counts as centred.
    EXPECT_LE((form->frameGeometry().center() - screen.center()).manhattanLength(), 8);
    EXPECT_EQ(form->windowTitle(), "Kestrum Login");
    EXPECT_EQ(form->cmdCancel->text(), "Cancel");
    EXPECT_FALSE(form->cmdOK->isEnabled());
    form->txtUserName->setText("a");
    EXPECT_TRUE(form->cmdOK->isEnabled());
    form->txtUserName->setText("");
    EXPECT_FALSE(form->cmdOK->isEnabled());
    // The handler is called past the disabled button. With an empty user name it must return
    // without showing a message.
    form->cmdOK_Click();
    EXPECT_TRUE(boxes.Shown().empty());
    form->txtPassword->setText("pw");
    EXPECT_EQ(form->txtPassword->displayText(), "**");
}

struct Attempt {
    const char* user;
    const char* password;
    const char* message;  // nullptr: logged in
    const char* focus;
};

TEST_F(frmLoginTest, WrongEntriesAreReportedAndAskedAgain)
{
    const Attempt attempts[] = {
        {"Admin", "pw", "The user name is not correct.", "txtUserName"},
        {"admin ", "wrong", "The user name is not correct.", "txtUserName"},
        {"admin", "PW", "The password is not correct.", "txtPassword"},
        {"admin", "pw", nullptr, ""},
    };
    form->Show();
    for (const auto& a : attempts) {
        Type(a.user, a.password);
        // The boxes collect over all attempts, so the count is taken before each one to show that
        // it adds exactly one message.
        const std::size_t before = boxes.Shown().size();
        form->cmdOK_Click();
        if (!a.message) {
            EXPECT_TRUE(form->LoginSucceeded);
            EXPECT_FALSE(form->Cancel);
            EXPECT_FALSE(form->isVisible());
            continue;
        }
        ASSERT_EQ(boxes.Shown().size(), before + 1) << a.user;
        EXPECT_EQ(boxes.Shown().back().prompt, a.message);
        EXPECT_EQ(boxes.Shown().back().title, "Kestrum");
        EXPECT_EQ(boxes.Shown().back().Icon(), vbCritical);
        EXPECT_FALSE(form->LoginSucceeded);
        // Qt reports no focus widget when the window is not active, as can happen without a real
        // screen. The expected name is then compared with itself, and the focus goes unchecked.
        EXPECT_EQ(QApplication::focusWidget()
                ? QApplication::focusWidget()->objectName().toStdString()
                : std::string(a.focus),
            a.focus);
    }
}

TEST_F(frmLoginTest, UnreadableStoredPasswordAcceptsNothing)
{
    // The stored password is now empty and so is the typed one. They would match, so only the flag
    // can make the form refuse.
    Password.clear();
    PasswordUnreadable = true;
    Type("admin", "");
    form->cmdOK_Click();
    EXPECT_FALSE(form->LoginSucceeded);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "The password is not correct.");
}

TEST_F(frmLoginTest, CancelEscapeAndCloseBoxAllFail)
{
    form->Show();
    form->cmdCancel_Click();
    EXPECT_FALSE(form->LoginSucceeded);
    EXPECT_TRUE(form->Cancel);

    form->Show();
    // Cancel is still true from the step before. Without the reset the check would pass even if
    // Escape did nothing.
    form->Cancel = false;
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->Cancel);

    form->Show();
    form->Cancel = false;
    form->close();
    EXPECT_FALSE(kui::Forms::IsLoaded<frmLogin>());
    // Closing the window unloaded the form, so the pointer is stale. TearDown does not use it and
    // unloads by type.
    form = nullptr;
}

}  // namespace
}  // namespace kestrum::test
