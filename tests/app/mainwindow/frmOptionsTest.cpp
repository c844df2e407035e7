// The options dialog on the real settings store: what OK writes to main.ini
// and what a refused entry leaves alone.

#include "tests/app/mainwindow/MainWindowFakes.h"
#include "tests/app/mainwindow/WidgetTestApp.h"
#include "app/mainwindow/XerbSettingsFile.h"
#include "app/mainwindow/frmOptions.h"
#include "platform/com/com.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/FakeWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <dlfcn.h>

namespace kestrum::test {
namespace {

// Runs the dialog on a real main.ini and a real language table, both read through the settings
// library registered in SetUp. Tests change the controls inside the modal callback, then compare
// the file and the globals with what they were.
class frmOptionsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        WidgetTestApp();
        ProgramFolderTest::SetUp();
        // Set before registering, so that the library's entries go to a file in this test's
        // folder.
        kcom::SetRegistryPath(Path("test.reg"));
        void* lib = dlopen(KESTRUM_XERBINI_PATH, RTLD_NOW);
        // A failed ASSERT ends SetUp and skips the test itself, but TearDown still runs, so
        // TearDown has to cope with a fixture that is only half set up.
        ASSERT_NE(lib, nullptr) << dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
        // The handle was needed just for calling the registration function. The settings objects
        // below come from the factory.
        dlclose(lib);

        Write("main.ini",
            "[General]\r\n\tPrivateConfig = s\"/srv/site.kst\"\r\n\tLanguageConfig = "
            "s\"english\"\r\n"
            "\tUserName = s\"admin\"\r\n");
        MainIni = xerb.Create();
        MainIni->SetFilename(Path("main.ini"));
        MainIni->Load();
        LanguageTable = xerb.Create();
        LanguageTable->SetFilename(Path("lang/english.ini"));
        LanguageTable->Load();
        // These globals are the values in force before the dialog opens. Each is set here because
        // a test that presses OK changes them for the whole process.
        LanguageConfig = "english";
        UserName = "admin";
        Password = "admin";
        DiskReservedSpace = 1000;
        OverWriteTime = 1440;
        OverWriteMode = 0;
        UseOverWrite = 0;
        KeepMotionFile = 1;
        ProxyFlag = 0;
        ProxyHost.clear();
        ProxyPort = 0;
    }
    void TearDown() override
    {
        // The order matters: the form goes first, then the settings objects, and only when those
        // are released can the library be freed as unused. The registry path and the folder come
        // last.
        kui::Forms::Unload<frmOptions>();
        MainIni.reset();
        LanguageTable.reset();
        CoFreeUnusedLibraries();
        kcom::SetRegistryPath({});
        ProgramFolderTest::TearDown();
    }

    // Opens the dialog, lets edit change it and presses OK.
    void OkWith(std::function<void(frmOptions&)> edit)
    {
        // The edit and OK run inside the modal loop, so when Show returns the entries have been
        // written or refused.
        modals.OnNextModal([edit](kui::Form& form) {
            auto& dialog = static_cast<frmOptions&>(form);
            edit(dialog);
            dialog.cmdOK_Click();
        });
        kui::Forms::Get<frmOptions>().Show(vbModal);
    }

    XerbSettingsFactory xerb;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes msgboxes;
};

TEST_F(frmOptionsTest, OkWritesTheGeneralEntriesInOrderWithThePasswordEnciphered)
{
    msgboxes.SetNextAnswer(vbOK);  // the recycling warning
    OkWith([](frmOptions& d) {
        d.txtPassword->setText("n3w-secret");
        d.txtConfirm->setText("n3w-secret");
        // Both boxes hide what is typed behind the password character.
        EXPECT_EQ(d.txtPassword->displayText(), "**********");
        EXPECT_EQ(d.txtConfirm->displayText(), "**********");
        d.chkUseRecycle->setChecked(true);
        d.optRecycleBySpace->setChecked(true);
        // The box takes a unit 60 times as large as the stored one: 12 typed here is written as
        // OverWriteTime 720.
        d.txtRecycleTime->setText("12");
        d.chkAlwaysKeep->setChecked(false);
        d.chkProxyflag->setChecked(true);
        d.txtProxyHost->setText("127.0.0.1");
        d.txtProxyPort->setText("40000");
    });
    ASSERT_EQ(msgboxes.Shown().size(), 1u);
    EXPECT_EQ(msgboxes.Shown()[0].buttons, vbExclamation | vbOKCancel);
    EXPECT_FALSE(kui::Forms::Get<frmOptions>().Cancel);

    const std::string text = Read("main.ini");
    // The password must not stand in readable form anywhere in the file, not just in its own
    // entry.
    EXPECT_EQ(text.find("n3w-secret"), std::string::npos);
    // Start of an order check: each line must be found behind the one before it, beginning with
    // PrivateConfig, which was in the file already. An entry that is missing or out of place fails
    // with its own text.
    std::size_t at = text.find("PrivateConfig");
    for (const char* line : {"\tUserName = s\"admin\"\r\n", "\tPassword = a 20 1 ",
             "\tLoadLastConfiguration = n", "\tUseOverWrite = n1\r\n", "\tOverWriteMode = n1\r\n",
             "\tDiskReservedSpace = n1000\r\n", "\tOverWriteTime = n720\r\n",
             "\tProxyFlag = n1\r\n", "\tProxyHost = s\"127.0.0.1\"\r\n", "\tProxyPort = n40000\r\n",
             "\tKeepMotionFile = s\"DISABLE\"\r\n"}) {
        const std::size_t next = text.find(line);
        ASSERT_NE(next, std::string::npos) << line << "\n" << text;
        EXPECT_GT(next, at) << line;
        at = next;
    }
    // A new object reads the file from disk, so the values checked are the ones written and not
    // those still held in MainIni.
    auto reread = xerb.Create();
    reread->SetFilename(Path("main.ini"));
    reread->Load();
    EXPECT_EQ(reread->EntryGet("General", "Password", "7e41").toText(), "n3w-secret");
    EXPECT_EQ(Password, "n3w-secret");
    EXPECT_EQ(ProxyPort, 40000);
}

TEST_F(frmOptionsTest, RefusedEntryShowsItsMessageOnItsTabAndWritesNothing)
{
    // A null message stands for the range text of the reserved space, which is compared literally
    // below. A null focus means that the focus is not checked.
    struct Case {
        const char* name;
        void (*edit)(frmOptions&);
        const char* message;
        int tab;
        const char* focus;
    };
    const Case cases[] = {
        {"proxy port 0",
            [](frmOptions& d) {
                d.chkProxyflag->setChecked(true);
                d.txtProxyHost->setText("proxy");
                d.txtProxyPort->setText("0");
            },
            "str_frmOptions_Msg4", 2, "txtProxyPort"},
        {"proxy port out of range",
            [](frmOptions& d) {
                d.chkProxyflag->setChecked(true);
                d.txtProxyHost->setText("proxy");
                d.txtProxyPort->setText("70000");
            },
            "str_frmOptions_Msg5", 2, "txtProxyPort"},
        {"password mismatch",
            [](frmOptions& d) {
                d.txtPassword->setText("one");
                d.txtConfirm->setText("two");
            },
            "str_frmOptions_Msg2", 0, "txtPassword"},
        {"reserved space too small",
            [](frmOptions& d) { d.txtAVIDiskReservedSpace->setText("499"); }, nullptr, 1,
            "txtAVIDiskReservedSpace"},
        // main.ini could not keep a text holding both quote marks.
        {"user name with both quote marks",
            [](frmOptions& d) { d.txtUserName->setText("ad'm\"in"); }, "str_frmOptions_Msg6", 0,
            "txtUserName"},
        {"proxy host with both quote marks",
            [](frmOptions& d) {
                d.chkProxyflag->setChecked(true);
                d.txtProxyHost->setText("pro'x\"y");
                d.txtProxyPort->setText("8080");
            },
            "str_frmOptions_Msg6", 2, "txtProxyHost"},
        {"proxy host with both quote marks, proxy off",
            [](frmOptions& d) {
                d.chkProxyflag->setChecked(true);
                d.txtProxyHost->setText("pro'x\"y");
                d.chkProxyflag->setChecked(false);
            },
            "str_frmOptions_Msg6", 2, nullptr},
    };
    const std::string before = Read("main.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int tab = -1;
        // Starts with a text so that a callback that never ran is not taken for an emptied
        // confirmation box.
        std::string confirm = "unchanged";
        modals.OnNextModal([&](kui::Form& form) {
            auto& d = static_cast<frmOptions&>(form);
            c.edit(d);
            d.cmdOK_Click();
            tab = d.tab->currentIndex();
            if (c.focus) {
                ASSERT_NE(d.focusWidget(), nullptr);
                EXPECT_EQ(d.focusWidget()->objectName().toStdString(), c.focus);
            }
            confirm = d.txtConfirm->text().toStdString();
            // The message box took the focus and gave it back: the entries
            // stay for the operator to correct.
            QStringList typed;
            for (auto* box : d.findChildren<QLineEdit*>())
                typed << box->text();
            // Sends the two events a window gets when a message box takes the focus and returns
            // it. If activation filled the boxes from the settings again, the operator's entries
            // would be lost, so every line edit is compared before and after.
            QEvent away(QEvent::WindowDeactivate), back(QEvent::WindowActivate);
            QApplication::sendEvent(&d, &away);
            QApplication::sendEvent(&d, &back);
            QStringList after;
            for (auto* box : d.findChildren<QLineEdit*>())
                after << box->text();
            EXPECT_EQ(after, typed);
            // The refused OK left the dialog open, so it has to be ended here or Show would not
            // return.
            d.cmdCancel_Click();
        });
        const std::size_t shown = msgboxes.Shown().size();
        kui::Forms::Get<frmOptions>().Show(vbModal);
        ASSERT_EQ(msgboxes.Shown().size(), shown + 1);
        const auto& box = msgboxes.Shown().back();
        EXPECT_EQ(box.buttons, vbCritical);
        EXPECT_EQ(box.title, "Kestrum");
        if (c.message)
            EXPECT_EQ(box.prompt, LangText("frmOptions", c.message));
        else
            EXPECT_EQ(box.prompt, "Invalid value.\r\nThe value should between 500 and 5000.");
        EXPECT_EQ(tab, c.tab);
        // Only the mismatch clears the confirmation. In the other cases it still holds the text it
        // was filled with, although nobody typed there.
        EXPECT_EQ(confirm.empty(), std::string(c.name) == "password mismatch");
        // File and globals are checked in every case, so a refusal may not store even those
        // entries that were valid.
        EXPECT_EQ(Read("main.ini"), before);
        EXPECT_EQ(Password, "admin");
        EXPECT_EQ(UserName, "admin");
        EXPECT_EQ(ProxyHost, "");
        EXPECT_TRUE(kui::Forms::Get<frmOptions>().Cancel);
    }
}

TEST_F(frmOptionsTest, CancelledRecyclingWarningStillSavesWithRecyclingOff)
{
    // Cancel answers only the warning and not the dialog: recycling is taken back, and the rest is
    // still saved with UseOverWrite 0.
    msgboxes.SetNextAnswer(vbCancel);
    OkWith([](frmOptions& d) { d.chkUseRecycle->setChecked(true); });
    EXPECT_EQ(UseOverWrite, 0);
    EXPECT_NE(Read("main.ini").find("\tUseOverWrite = n0\r\n"), std::string::npos);
    EXPECT_FALSE(kui::Forms::Get<frmOptions>().chkUseRecycle->isChecked());
}

TEST_F(frmOptionsTest, Timer1IsOffWhileTheDialogIsShown)
{
    testing::FakeMainWindow main;
    const std::vector<std::string> offThenOn {"timer1 off", "timer1 on"};
    modals.OnNextModal([&](kui::Form& form) {
        // Checked from inside the modal loop, while the dialog is up. The timer must be off here
        // and may come back only once the dialog has ended.
        EXPECT_EQ(main.log, std::vector<std::string> {"timer1 off"});
        static_cast<frmOptions&>(form).cmdCancel_Click();
    });
    kui::Forms::Get<frmOptions>().Show(vbModal);
    EXPECT_EQ(main.log, offThenOn);

    // A dialog destroyed while shown, without hiding first.
    main.log.clear();
    frmOptions& shown = kui::Forms::Get<frmOptions>();
    // A modeless Show returns at once, so the dialog can be deleted while it is visible. Switching
    // the timer on again is then left to its destruction.
    shown.Show(vbModeless);
    delete &shown;
    EXPECT_EQ(main.log, offThenOn);
}

}  // namespace
}  // namespace kestrum::test
