// The real program, offscreen, against a simulated camera server that
// refuses every login: the operator opens the camera's properties from the
// menu, through the program's own modal loop; the dialog cannot read the
// server's configuration and asks, the operator cancels, and the program
// carries on: the dialog is gone, the pointer is back, the camera plays.

#include "app/ProgramWiring.h"
#include "app/PropertyDialogWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/camera/Gif89a.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kestrum::testing::PickTool;
using kestrum::testing::StopProgram;

// How a command run from the program's event loop ended: whether it returned,
// and whether it waited on until the watchdog freed it.
struct LoopRun {
    bool returned = false;
    bool stuck = false;
};

// Runs `command` from the program's event loop, as a picked tool runs. A
// property dialog whose run never ends is freed after 30 s so that the test
// reports it.
LoopRun RunFromTheEventLoop(const std::function<void()>& command)
{
    LoopRun run;
    QEventLoop program;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        run.stuck = true;
        if (kui::Forms::IsLoaded<frmProperty>())
            emit kui::Forms::Get<frmProperty>().Closed();
    });
    QTimer::singleShot(0, &program, [&] {
        watchdog.start(30000);
        command();
        run.returned = true;
        program.quit();
    });
    program.exec();
    watchdog.stop();
    return run;
}

using PropertyLoadCancelAcceptanceTest = kestrum::testing::OneCamsimProgram;

TEST_F(PropertyLoadCancelAcceptanceTest, CancelledLoadingEndsTheDialogAndTheProgramGoesOn)
{
    frmMain& main = *started;
    main.explorer->Model().SetSelectedIndex(0);

    // The configuration cannot be read: Retry or Cancel; Cancel (whenever
    // it is asked: a dialog that waits on after its loading ended may load
    // again when it is activated).
    sim.Command(0, "refuse?on=1");
    boxes.SetNextAnswers({vbCancel, vbCancel, vbCancel});

    // Camera -> Properties, picked from the program's event loop, the
    // dialog run by the program's own modal loop.
    kui::ModalService* scripted = kui::SetModalService(nullptr);
    const LoopRun run = RunFromTheEventLoop([&] { PickTool(*main.tbr, "ID_CameraProperty"); });
    kui::SetModalService(scripted);

    EXPECT_TRUE(run.returned);
    EXPECT_FALSE(run.stuck) << "the property command waited for a dialog that had closed";
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].ButtonSet(), vbRetryCancel);
    EXPECT_FALSE(kui::Forms::IsLoaded<frmProperty>());
    EXPECT_EQ(kui::MousePointer(), vbDefault);
    EXPECT_NE(kestrum::CamOfRow(0).PlayState(), 0) << "the live picture plays again";

    sim.Command(0, "refuse?on=0");
    StopProgram(main);
}

// The dialog opened as the property command opens it, whose opener does not
// unload it at once: an activation still queued for it after its loading
// gave up finds it hidden, and neither loads it again nor asks again; the
// administrator's login it was given can be taken from it.
TEST_F(PropertyLoadCancelAcceptanceTest, ADialogWhoseLoadingGaveUpAsksOnceWhileItStaysLoaded)
{
    frmMain& main = *started;

    sim.Command(0, "refuse?on=1");
    boxes.SetNextAnswers({vbCancel, vbCancel, vbCancel});
    kui::ModalService* scripted = kui::SetModalService(nullptr);
    const LoopRun run = RunFromTheEventLoop([] {
        kestrum::cameralist::IPropertyDialog& opener = kestrum::program::PropertyDialogOpener();
        opener.Load();
        opener.SetActiveCamera("0");
        opener.SetAdministratorLogin("Admin", "secret");
        opener.ShowModal();
    });
    EXPECT_TRUE(run.returned);
    EXPECT_FALSE(run.stuck);
    ASSERT_TRUE(kui::Forms::IsLoaded<frmProperty>());
    frmProperty& dialog = kui::Forms::Get<frmProperty>();
    EXPECT_FALSE(dialog.isVisible());

    // What the window system still had queued for the dialog arrives, and an
    // activation of its own for certain.
    QCoreApplication::postEvent(&dialog, new QEvent(QEvent::WindowActivate));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    kui::SetModalService(scripted);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].ButtonSet(), vbRetryCancel);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Cancel);

    // The administrator's login leaves the dialog that stays loaded.
    EXPECT_TRUE(dialog.AdministratorLogin.has_value());
    kestrum::program::PropertyDialogOpener().ClearAdministratorLogin();
    EXPECT_FALSE(dialog.AdministratorLogin.has_value());

    kui::Forms::Unload<frmProperty>();
    sim.Command(0, "refuse?on=0");
    StopProgram(main);
}

}  // namespace
