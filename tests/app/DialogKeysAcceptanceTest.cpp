// Every dialog of the program, opened as the program opens it and run by
// its own modal loop, answers the operator's keys: Enter on a button
// presses that button, Enter in a field or a list presses the default
// button (if the dialog has one), Esc presses the cancel button (if any).
// The program runs against a simulated camera server, for the property
// dialog and the dialogs it opens.

#include "app/PropertyDialogWiring.h"
#include "app/cameralist/CameraListWindows.h"
#include "app/mainwindow/frmColumns.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/mainwindow/frmOptions.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/ListModel.h"
#include "tests/support/ProgramAcceptance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

using Action = std::function<void(kui::Form&)>;

// A dialog opened on the way to the one under test, and what the operator
// does in it to get on.
struct OnTheWay {
    const char* form;
    Action act;
};

// One row of the table. open has to block until the dialog has closed, because PressedBy takes its
// return as the end of the run.
struct Dialog {
    const char* name;
    std::function<void(frmMain&)> open;  // the program's opener; returns when it closes
    std::vector<OnTheWay> way;
    Action prepare;                    // what the operator fills in first
    std::vector<const char*> buttons;  // every button it offers
    const char* field;                 // a field or a list; nullptr: none
    const char* defaultButton;         // "" for none
    const char* cancelButton;          // "" for none
};

// Searches the whole child tree by object name; null when no child has both the name and the type
// W.
template <class W = QWidget>
W* Named(kui::Form& form, const char* name)
{
    return form.findChild<W*>(name);
}

// The action keeps only the pointer to the name, so pass a string literal or something that lives
// as long.
Action Click(const char* button)
{
    return [button](kui::Form& form) { Named<QAbstractButton>(form, button)->click(); };
}

Action SetText(const char* field, const char* text)
{
    return [field, text](kui::Form& form) { Named<QLineEdit>(form, field)->setText(text); };
}

// The property dialog as the camera list's property command opens it.
void OpenProperties(frmMain&)
{
    kestrum::cameralist::IPropertyDialog& opener = kestrum::program::PropertyDialogOpener();
    opener.Load();
    opener.SetActiveCamera("0");
    opener.SetAdministratorLogin("Admin", "secret");
    opener.ShowModal();
    kui::Forms::Unload<frmProperty>();
}

// Brings the tab to the front before acting on the same form; the cast throws if the form is not
// the property dialog.
Action InProperties(const char* tab, Action act)
{
    return [tab, act](kui::Form& form) {
        dynamic_cast<frmProperty&>(form).tab->SelectTab(tab);
        act(form);
    };
}

// Emits the list's double-click signal for row 0 directly instead of sending mouse events. The
// rows for frmFilePath, frmSelectDir and frmNewFolder all begin with this step.
const OnTheWay kToFilePath {"frmProperty", InProperties("Recording1", [](kui::Form& form) {
                                kui::ListModel& paths =
                                    Named<kui::PVListBox>(form, "ListViewPath")->Model();
                                paths.SetSelectedIndex(0);
                                emit paths.DblClick(0);
                            })};

// A menu entry of the main window, picked as the operator picks it.
std::function<void(frmMain&)> Menu(const char* key)
{
    return [key](frmMain& main) { kestrum::testing::PickTool(*main.tbr, key); };
}

// Holds main by reference, so the result must not outlive the main window.
std::function<QWidget*()> Owner(frmMain& main)
{
    return [&main]() -> QWidget* { return &main; };
}

// The table of dialogs under test. way lists the dialogs to pass through, outermost first:
// frmNewFolder is reached through frmProperty, frmFilePath and frmSelectDir. An empty button name
// means that the key must press nothing, as Enter in the list of frmSelectDir.
std::vector<Dialog> Dialogs()
{
    using namespace kestrum::cameralist;
    return {
        {"frmLogin",
            [](frmMain& main) {
                kui::Forms::Get<frmLogin>().Show(vbModal, &main);
                kui::Forms::Unload<frmLogin>();
            },
            {}, SetText("txtUserName", "admin"), {"cmdOK", "cmdCancel"}, "txtPassword", "cmdOK",
            "cmdCancel"},
        {"frmAddCam", [](frmMain& main) { AddCamDialog(Owner(main)).ShowModal(); }, {},
            SetText("txtIPAddress", "127.0.0.9"), {"cmdAdd", "cmdBrowse", "cmdCancel"},
            "txtIPAddress", "cmdAdd", "cmdCancel"},
        {"frmBrowseCam", [](frmMain& main) { AddCamDialog(Owner(main)).ShowModal(); },
            {{"frmAddCam", Click("cmdBrowse")}}, {}, {"cmdSearch", "cmdCancel"}, "list",
            "cmdSearch", "cmdCancel"},
        {"frmChangeIPAddress",
            [](frmMain& main) {
                ChangeIPDialog(Owner(main)).Ask("127.0.0.9", "00-80-F0-00-00-09");
            },
            {}, SetText("txtIPAddress", "127.0.0.10"), {"cmdOK", "cmdCancel"}, "txtIPAddress",
            "cmdOK", "cmdCancel"},
        {"frmLoginCam", [](frmMain& main) { LoginCamPrompt(Owner(main)).Ask(); }, {},
            SetText("txtUserName", "Admin"), {"cmdOK", "cmdCancel"}, "txtPassword", "cmdOK",
            "cmdCancel"},
        {"frmCheckPassword",
            [](frmMain& main) {
                // The check accepts whatever password is typed.
                CheckPasswordPrompt(Owner(main)).AskCancelled([](const std::string&) {
                    return true;
                });
            },
            {}, SetText("txtPassword", "secret"), {"cmdOK", "cmdCancel"}, "txtPassword", "cmdOK",
            "cmdCancel"},
        {"frmOptions", Menu("ID_ToolsOptions"), {},
            [](kui::Form& form) { dynamic_cast<frmOptions&>(form).tab->setCurrentIndex(0); },
            {"cmdOK", "cmdCancel"}, "txtUserName", "", "cmdCancel"},
        {"frmColumns", Menu("ID_ViewColumns"), {},
            [](kui::Form& form) {
                // Picks the third item, which has two above it to move past; PressedBy reports a
                // disabled button as a problem instead of pressing it.
                auto* list = Named<QTreeWidget>(form, "lstColumn");
                list->setCurrentItem(list->topLevelItem(2));
            },
            {"cmdMoveUp", "cmdMoveDown", "cmdOK", "cmdCancel"}, "lstColumn", "cmdOK", "cmdCancel"},
        {"frmAbout", Menu("ID_HelpAbout"), {}, {}, {"cmdOK"}, nullptr, "cmdOK", "cmdOK"},
        {"frmProperty", OpenProperties, {}, {}, {"cmdOK", "cmdCancel", "cmdApply"}, "txtSysName",
            "cmdOK", "cmdCancel"},
        {"frmAddUser", OpenProperties,
            {{"frmProperty", InProperties("Users", Click("cmdAddUser"))}},
            SetText("txtUserName", "visitor"), {"cmdOK", "cmdCancel"}, "txtUserName", "cmdOK",
            "cmdCancel"},
        {"frmFilePath", OpenProperties, {kToFilePath}, {}, {"cmdOK", "cmdCancel", "cmdBrowse"},
            "txtWorkingPath", "cmdOK", "cmdCancel"},
        {"frmSelectDir", OpenProperties, {kToFilePath, {"frmFilePath", Click("cmdBrowse")}}, {},
            {"cmdOK", "cmdCancel", "cmdNewFolder"}, "Dir1", "", ""},
        {"frmNewFolder", OpenProperties,
            {kToFilePath, {"frmFilePath", Click("cmdBrowse")},
                {"frmSelectDir", Click("cmdNewFolder")}},
            SetText("txtNewFolder", "keys"), {"cmdOK", "cmdCancel"}, "txtNewFolder", "cmdOK",
            "cmdCancel"},
        {"frmSchedule", OpenProperties,
            {{"frmProperty",
                InProperties("Recording1",
                    [](kui::Form& form) {
                        // The option is chosen before its setting button is clicked, since click()
                        // on a disabled button does nothing and the way would end there.
                        Click("optSchedule")(form);
                        Click("cmdScheduleSetting")(form);
                    })}},
            {}, {"cmdOK", "cmdCancel"}, nullptr, "", ""},
        {"frmMotionSetting", OpenProperties,
            {{"frmProperty",
                InProperties("Recording1",
                    [](kui::Form& form) {
                        Click("optMotion")(form);
                        Click("cmdMotionActiveSetting")(form);
                    })}},
            {}, {"cmdOK", "cmdCancel"}, nullptr, "", ""},
    };
}

// Opens the dialog as the program does, from the program's event loop and
// with the program's own modal loops; on the way there the operator does
// what `way` says, in the dialog fills in what `prepare` says, puts the
// focus on `focus` and presses `key`. Then every window still open is
// closed from its close box. Returns the buttons the key pressed.
std::vector<std::string> PressedBy(
    frmMain& main, const Dialog& d, const char* focus, Qt::Key key, std::string& problem)
{
    std::vector<std::string> pressed;
    // Opening lasts until the dialog under test is on top, Keying until the key is about to be
    // sent; in Closing the driver closes whatever modal form is on top, one after another, so that
    // the opener can return.
    enum class Phase { Opening, Keying, Closing } phase = Phase::Opening;
    std::size_t wayDone = 0;
    bool posted = false;
    QTimer driver;
    driver.setInterval(10);
    // Runs a step from its own zero timer, after the driver's timeout handler has returned,
    // because a step may open a dialog and stay in its modal loop for long. Until the step starts,
    // posted makes further ticks do nothing.
    const auto post = [&](std::function<void()> step) {
        posted = true;
        QTimer::singleShot(0, &driver, [&posted, step = std::move(step)] {
            // Cleared before the step, not after it: a step that opens the next dialog returns
            // only when that dialog closes, and the driver has to keep working inside it.
            posted = false;
            step();
        });
    };
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* top = qobject_cast<kui::Form*>(QApplication::activeModalWidget());
        // A dialog acts once its own loop runs (its loading has ended).
        if (posted || top == nullptr || top == &main || !top->IsModalRunning())
            return;
        // The form may be gone by the time a posted step runs, so steps hold it weakly and check
        // it.
        QPointer<kui::Form> form(top);
        const std::string name = top->objectName().toStdString();
        if (phase == Phase::Closing) {
            post([form] {
                if (form)
                    form->close();
            });
            return;
        }
        // Each entry of way is used once, in order, and only when its form is on top; with another
        // form there the tick passes and the next one looks again. For frmNewFolder wayDone goes
        // from 0 to 3 before the dialog itself is awaited.
        if (wayDone < d.way.size()) {
            if (name != d.way[wayDone].form)
                return;
            // Counted as done at once, before the action runs, because the action may not return
            // until the dialogs it opens have closed.
            const Action act = d.way[wayDone++].act;
            post([form, act] {
                if (form)
                    act(*form);
            });
            return;
        }
        if (name != d.name)
            return;
        phase = Phase::Keying;
        // Listens to pressed on each push button, so a key that presses two buttons or the wrong
        // one shows up in the list. The driver is the context object, which ends the connections
        // when this function returns.
        for (QPushButton* b : top->findChildren<QPushButton*>())
            QObject::connect(b, &QAbstractButton::pressed, &driver,
                [&pressed, b] { pressed.push_back(b->objectName().toStdString()); });
        post([&, form] {
            if (!form)
                return;
            if (d.prepare)
                d.prepare(*form);
            QApplication::setActiveWindow(form);
            if (!QTest::qWaitForWindowActive(form))
                problem += "the dialog did not become active; ";
            QWidget* target = Named(*form, focus);
            // Without a usable target no key is sent; going to Closing still gets the dialogs
            // shut, so the run ends with the problem noted instead of waiting for the watchdog.
            if (target == nullptr || !target->isEnabled() || !target->isVisible()) {
                problem += std::string(focus) + " cannot take the focus; ";
                phase = Phase::Closing;
                return;
            }
            target->setFocus(Qt::TabFocusReason);
            if (!WaitFor([&] { return target->hasFocus(); }, 2000))
                problem += std::string(focus) + " did not take the focus; ";
            // Waiting for the focus runs events, which could delete the target.
            QPointer<QWidget> keys(target);
            // Set before the key goes out, because the key may open a further dialog, as Enter on
            // cmdBrowse in frmAddCam does. keyClick then stays inside that dialog's loop, and only
            // a driver already in Closing can close it.
            phase = Phase::Closing;
            if (keys)
                QTest::keyClick(keys, key);
        });
    });

    // Takes the scripted modal service away for this run so that the dialogs use their own modal
    // loops; it is put back below.
    kui::ModalService* scripted = kui::SetModalService(nullptr);
    QEventLoop program;
    bool returned = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Ends a run that hangs: after 60 s it notes the problem and closes the visible forms except
    // the main window. The driver, now in Closing, deals with any modal form that remains.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        problem += "still open after 60 s; ";
        phase = Phase::Closing;
        for (kui::Form* f : kui::Forms::Loaded())
            if (f != &main && f->isVisible())
                f->close();
    });
    // The opener is started from inside the event loop and blocks there in nested loops; quit() is
    // reached only after it has returned. The timers start first, as nothing after open() would
    // run while the dialog is up.
    QTimer::singleShot(0, &program, [&] {
        driver.start();
        watchdog.start(60000);
        d.open(main);
        returned = true;
        program.quit();
    });
    program.exec();
    driver.stop();
    watchdog.stop();
    kui::SetModalService(scripted);
    if (!returned)
        problem += "the opener did not return; ";
    // Still Opening means that the opener came back without the dialog having been seen. After a
    // watchdog stop the phase is Closing, and its own message stands instead.
    if (phase == Phase::Opening)
        problem += "the dialog was not reached; ";
    return pressed;
}

using DialogKeysAcceptanceTest = kestrum::testing::OneCamsimProgram;

// Runs all cases in one started program, opening the dialog anew for each. frmLogin gives four:
// Enter on cmdOK, Enter on cmdCancel, then Enter and Esc in txtPassword.
TEST_F(DialogKeysAcceptanceTest, EveryDialogAnswersEnterAndEscAsTheFocusSays)
{
    frmMain& main = *started;
    main.explorer->Model().SetSelectedIndex(0);
    for (const Dialog& d : Dialogs()) {
        struct Case {
            const char* focus;
            Qt::Key key;
            std::string expected;
        };
        std::vector<Case> cases;
        for (const char* button : d.buttons)
            cases.push_back({button, Qt::Key_Return, button});
        // A dialog without a field gets Esc on its first button, so buttons must not be empty.
        // frmAbout thus has two cases, both on cmdOK.
        const char* typedIn = d.field ? d.field : d.buttons.front();
        if (d.field)
            cases.push_back({d.field, Qt::Key_Return, d.defaultButton});
        cases.push_back({typedIn, Qt::Key_Escape, d.cancelButton});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d.name) + ": " + (c.key == Qt::Key_Escape ? "Esc" : "Enter") +
                " on " + c.focus);
            std::string problem;
            const std::vector<std::string> pressed = PressedBy(main, d, c.focus, c.key, problem);
            EXPECT_EQ(problem, "");
            // An empty name turns into an empty list, not a list holding an empty string, so the
            // comparison then demands that no button was pressed.
            const std::vector<std::string> expected =
                c.expected.empty() ? std::vector<std::string> {} : std::vector {c.expected};
            EXPECT_EQ(pressed, expected);
        }
    }
    StopProgram(main);
}

}  // namespace
