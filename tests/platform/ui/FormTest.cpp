/*
 * Drives the program's windows through their whole life and checks the order of their events,
 * their modal runs, button keys, native handle, mouse pointer and Qt translations. Forms are
 * created and dropped through kui::Forms, which hands out one window per class, so a window left
 * loaded would carry over into the next test. The probe form writes its events into one shared
 * log, and static flags tell it whether to refuse an unload. The fixture resets both before a test
 * and unloads the probe after it; tests that load other form classes unload those themselves.
 * Modal runs are either answered by a scripted handler or go through a real event loop, where
 * timers queued before Show do the operator's part.
 */
#include "platform/ui/Form.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Validate.h"
#include "platform/ui/WindowPos.h"
#include "tests/platform/ui/HideCounter.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// Lives outside the form because the destructor writes to it too: the order of events stays
// readable after the window is gone.
std::vector<std::string> g_log;

// Records each event as one line of text, so that a test can compare a whole sequence or count one
// kind of entry.
class frmProbe : public kui::Form {
public:
    frmProbe()
    {
        setObjectName("frmProbe");
        txtName = new QLineEdit(this);
        txtName->setObjectName("txtName");
    }
    ~frmProbe() override { g_log.push_back("destroyed"); }

    // Static, so a test can set the answer without holding a window, and TearDown can reset it
    // whether or not one is loaded. Non-zero refuses the unload.
    static inline int cancelQuery = 0;
    static inline int cancelUnload = 0;
    QLineEdit* txtName;
    // Starts as true, so a window closed without an answer reads as cancelled; the OK path has to
    // clear it.
    bool Cancel = true;

protected:
    void Form_Load() override { g_log.push_back("Load"); }
    void Form_Activate() override { g_log.push_back("Activate"); }
    void Form_Deactivate() override { g_log.push_back("Deactivate"); }
    void Form_QueryUnload(int& cancel, int unloadMode) override
    {
        // The mode is part of the entry, which lets a test tell the close box (0) from an unload
        // by code (1).
        g_log.push_back("QueryUnload " + std::to_string(unloadMode));
        cancel = cancelQuery;
    }
    void Form_Unload(int& cancel) override
    {
        g_log.push_back("Unload");
        cancel = cancelUnload;
    }
    void Form_Resize() override { g_log.push_back("Resize"); }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        frmProbe::cancelQuery = 0;
        frmProbe::cancelUnload = 0;
    }
    void TearDown() override
    {
        // The flags are cleared before the unload: a refusal left over from the test would keep
        // the window loaded for the next one.
        frmProbe::cancelQuery = 0;
        frmProbe::cancelUnload = 0;
        kui::Forms::Unload<frmProbe>();
        // Destroys the window now, so its "destroyed" entry cannot turn up in the log of a later
        // test.
        FlushDeletes();
    }
    static void FlushDeletes()
    {
        // Deferred deletes normally wait for an event loop, and most of a test runs outside one.
        // Sending them by hand runs the pending destructors before the call returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static int Count(const std::string& entry)
    {
        // Compares whole entries: "Activate" does not count "Other Activate", and "QueryUnload"
        // without its mode would match nothing.
        return static_cast<int>(std::count(g_log.begin(), g_log.end(), entry));
    }
    // Taken while the fixture is constructed, so the application exists before a test creates its
    // first widget.
    QApplication& app = UiTestApp();
};

TEST_F(FormTest, FirstReferenceLoadsHiddenAndRunsLoadOnce)
{
    // Asking must not load the window, or the Load counted below would come from the question and
    // not from the first reference.
    EXPECT_FALSE(kui::Forms::IsLoaded<frmProbe>());
    frmProbe& first = kui::Forms::Get<frmProbe>();
    frmProbe& again = kui::Forms::Get<frmProbe>();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(Count("Load"), 1);
    EXPECT_FALSE(first.isVisible());
    EXPECT_TRUE(kui::Forms::IsLoaded<frmProbe>());

    // After an unload the next reference loads a fresh window.
    ASSERT_TRUE(kui::Forms::Unload<frmProbe>());
    // The unload leaves the destructor to a deferred delete; without the flush the "destroyed"
    // entry might not be there yet.
    FlushDeletes();
    EXPECT_EQ(Count("destroyed"), 1);
    kui::Forms::Get<frmProbe>();
    EXPECT_EQ(Count("Load"), 2);
}

TEST_F(FormTest, UnloadingAWindowThatIsNotLoadedDoesNothing)
{
    // True means that no window is left loaded, so having nothing to unload counts as success.
    EXPECT_TRUE(kui::Forms::Unload<frmProbe>());
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(kui::Forms::IsLoaded<frmProbe>()) << "the unload did not load it either";
}

TEST_F(FormTest, EitherUnloadEventCanCancel)
{
    // One pair of answers with the events it should give. With {1, 0} the refusal in QueryUnload
    // ends the unload, so Unload is not raised; with {0, 1} both events run and the second one
    // refuses.
    struct Case {
        int cancelQuery;
        int cancelUnload;
        std::vector<std::string> events;
        bool unloaded;
    } cases[] = {
        {1, 0, {"QueryUnload 1"}, false},
        {0, 1, {"QueryUnload 1", "Unload"}, false},
        {0, 0, {"QueryUnload 1", "Unload"}, true},
    };
    for (const Case& c : cases) {
        // The refused cases leave the window loaded, so this returns the same one again in the
        // next round. The accepting case comes last.
        kui::Forms::Get<frmProbe>();
        // Drops the entries of loading, so that the log holds the events of this unload alone.
        g_log.clear();
        frmProbe::cancelQuery = c.cancelQuery;
        frmProbe::cancelUnload = c.cancelUnload;
        EXPECT_EQ(kui::Forms::Unload<frmProbe>(), c.unloaded);
        EXPECT_EQ(g_log, c.events);
        EXPECT_EQ(kui::Forms::IsLoaded<frmProbe>(), !c.unloaded);
    }
}

TEST_F(FormTest, CloseBoxUnloadsThroughTheSameEvents)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    form.Show();
    // The window reads the flag when the event is raised, so it can be changed between two
    // attempts on the same window.
    frmProbe::cancelQuery = 1;
    form.close();
    EXPECT_TRUE(kui::Forms::IsLoaded<frmProbe>()) << "QueryUnload refused the close";
    frmProbe::cancelQuery = 0;
    form.close();
    EXPECT_FALSE(kui::Forms::IsLoaded<frmProbe>());
    // One entry for the refused close and one for the accepted one. An unload through kui::Forms
    // would have logged mode 1 instead.
    EXPECT_EQ(Count("QueryUnload 0"), 2) << "the close box unloads with mode vbFormControlMenu";
}

TEST_F(FormTest, ScriptedModalRunsWithTheWindowShownAndReturnsWhenItHides)
{
    kui::ScriptedModals modals;
    frmProbe& form = kui::Forms::Get<frmProbe>();
    bool sawShown = false;
    // Registered before Show, because the handler runs inside that call. It captures locals by
    // reference, which is sound as Show returns before they go out of scope.
    modals.OnNextModal([&](kui::Form& shown) {
        sawShown = shown.isVisible() && Count("Activate") >= 1;
        // The cast holds because this test shows no other form class modally.
        auto& probe = static_cast<frmProbe&>(shown);
        probe.txtName->setText("admin");
        probe.Cancel = false;
        probe.Hide();  // as the window's OK button does
    });
    // Comes back once the handler has hidden the window; what the handler wrote into the form is
    // then read from the same object.
    form.Show(vbModal);
    EXPECT_TRUE(sawShown);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancel);
    EXPECT_EQ(form.txtName->text(), "admin");
    EXPECT_TRUE(kui::Forms::IsLoaded<frmProbe>()) << "hidden, still loaded for the caller to read";

    // Unanswered: the operator gives up through the close box.
    form.Show(vbModal);
    // The one handler was used up by the first Show, so this run has no answer and is ended with
    // unload mode 0. From here on the reference to the form must not be used.
    EXPECT_EQ(modals.Unanswered(), 1);
    EXPECT_EQ(Count("QueryUnload 0"), 1);
    EXPECT_FALSE(kui::Forms::IsLoaded<frmProbe>());
    EXPECT_EQ(modals.Shown(), (std::vector<std::string> {"frmProbe", "frmProbe"}));
}

TEST_F(FormTest, ModalEventLoopEndsWhenTheWindowHides)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    // Becomes null if the window is destroyed during the modal run, so the test stops before it
    // reads through a dangling reference.
    QPointer<frmProbe> guard(&form);
    // A zero timer fires once an event loop runs, which here is the modal loop inside Show.
    // Passing the form as context drops the call should the form be destroyed first.
    QTimer::singleShot(0, &form, [&form] {
        EXPECT_TRUE(form.IsModalRunning());
        form.Hide();
    });
    form.Show(vbModal);
    ASSERT_TRUE(guard);
    EXPECT_FALSE(form.IsModalRunning());
    EXPECT_FALSE(form.isVisible());
}

// A window that ends itself while it is being shown: its Load unloads it, or
// its Activate hides or unloads it (a loading the operator cancelled).
class frmEnding : public kui::Form {
public:
    // The moment at which the window ends itself. The first two come before it is ever active, the
    // last two from inside its activation.
    enum When { UnloadInLoad, UnloadInResize, HideInActivate, UnloadInActivate };
    // Has to be set before the window is first referenced, since Load already runs during that
    // reference.
    static inline When when = HideInActivate;
    // Static, so the count can still be read when the window has been unloaded.
    static inline int activations = 0;

protected:
    void Form_Load() override
    {
        // This unload happens inside kui::Forms::Get, before the caller has its reference; the
        // test then still calls Show on what Get returned.
        if (when == UnloadInLoad)
            Unload();
    }
    void Form_Resize() override
    {
        if (when == UnloadInResize)
            Unload();
    }
    void Form_Activate() override
    {
        ++activations;
        if (when == HideInActivate)
            Hide();
        else if (when == UnloadInActivate)
            Unload();
    }
};

// The modal show returns to its caller however early the window ended,
// through the program's own modal loop, opened from an event handler as the
// program's commands open their windows.
TEST_F(FormTest, ModalShowReturnsWhenTheWindowEndsItselfWhileBeingShown)
{
    // Hiding leaves the window loaded and unloading does not, hence the single true. The
    // activation count separates a window ended by its Activate (1) from one ended earlier (0).
    const struct {
        const char* name;
        frmEnding::When when;
        bool loadedAfter;
        int activations;  // a window gone before it was shown is never active
    } cases[] = {
        {"hidden by Activate", frmEnding::HideInActivate, true, 1},
        {"unloaded by Activate", frmEnding::UnloadInActivate, false, 1},
        {"unloaded by Load", frmEnding::UnloadInLoad, false, 0},
        {"unloaded by its first Resize", frmEnding::UnloadInResize, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmEnding::when = c.when;
        frmEnding::activations = 0;
        bool returned = false;
        bool stuck = false;
        QEventLoop program;
        // Queued so that it runs inside program.exec(), which puts the modal loop within an outer
        // loop.
        QTimer::singleShot(0, &program, [&] {
            frmEnding& form = kui::Forms::Get<frmEnding>();
            // The watchdog may fire after the window is gone; the tracked pointer lets it test for
            // that before it emits.
            QPointer<frmEnding> window(&form);
            // A modal run that never ends is freed after a while, so that
            // the test reports it instead of hanging.
            QTimer watchdog;
            watchdog.setSingleShot(true);
            // Has no context object, but the timer is a local of this handler: leaving the handler
            // destroys the timer and with it the connection, so the captured variables outlive any
            // call.
            QObject::connect(&watchdog, &QTimer::timeout, [&] {
                stuck = true;
                if (window)
                    emit window->Closed();
            });
            watchdog.start(5000);
            form.Show(vbModal);
            returned = true;
            // Reached after the modal show has returned. Without it program.exec() would keep
            // running and the checks below would not be reached.
            program.quit();
        });
        program.exec();
        EXPECT_TRUE(returned);
        EXPECT_FALSE(stuck) << "the modal run waited for a close that had already happened";
        EXPECT_EQ(kui::Forms::IsLoaded<frmEnding>(), c.loadedAfter);
        EXPECT_EQ(frmEnding::activations, c.activations);
        // The hidden case leaves its window loaded. It must go before the next round, or Get would
        // return the old window and its Load would not run again.
        kui::Forms::Unload<frmEnding>();
        FlushDeletes();
    }
}

// A window whose Activate opens a modal window of its own, in whose loop the
// first one is unloaded and destroyed: its modal show returns without
// touching it again (run under AddressSanitizer, a read of the freed window
// fails the test).
class frmInner : public kui::Form {
public:
    frmInner() { setObjectName("frmInner"); }
};

class frmOuter : public kui::Form {
public:
    frmOuter() { setObjectName("frmOuter"); }

protected:
    // Does not return until the inner window's modal run ends, so the outer window's own Show
    // stays on the call stack all that time.
    void Form_Activate() override { kui::Forms::Get<frmInner>().Show(vbModal); }
};

TEST_F(FormTest, AWindowUnloadedInAModalOpenedFromItsActivateIsLeftAlone)
{
    bool returned = false;
    bool outerGone = false;
    bool stuck = false;
    QEventLoop program;
    // The whole scene is set up from inside the outer loop: both timers and the destroyed
    // connection must be in place before Show, which blocks.
    QTimer::singleShot(0, &program, [&] {
        frmOuter& outer = kui::Forms::Get<frmOuter>();
        // Emitted while the outer object is being destroyed. It sets a flag and queues a timer,
        // and neither touches the dying window.
        QObject::connect(&outer, &QObject::destroyed, [&] {
            outerGone = true;
            // Only now the inner window closes: the outer one is gone while
            // its Show still waits for the inner one's modal run.
            QTimer::singleShot(0, [] { kui::Forms::Unload<frmInner>(); });
        });
        // Runs in the inner window's modal loop.
        QTimer::singleShot(0, [] { kui::Forms::Unload<frmOuter>(); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // If the outer window is never destroyed, nothing else closes the inner one. Unloading it
        // here lets both modal shows return, so the failure is reported and the test does not
        // hang.
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            stuck = true;
            kui::Forms::Unload<frmInner>();
        });
        watchdog.start(5000);
        // Show raises Activate, which opens the inner window; its loop unloads the outer one,
        // whose destruction queues the inner unload. Both shows then return in turn, with the
        // outer object already freed, so it is not used after this line.
        outer.Show(vbModal);
        returned = true;
        program.quit();
    });
    program.exec();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(stuck) << "the outer window was not destroyed in the inner window's loop";
    EXPECT_TRUE(outerGone);
    EXPECT_FALSE(kui::Forms::IsLoaded<frmOuter>());
    EXPECT_FALSE(kui::Forms::IsLoaded<frmInner>());
    FlushDeletes();
}

TEST_F(FormTest, ShowActivatesAndSizeChangesRaiseResize)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    form.Show();
    EXPECT_GE(Count("Activate"), 1);
    // Showing the window may already have raised Resize, so the later count is compared with this
    // one and not with zero.
    const int before = Count("Resize");
    form.MoveTwips(0, 0, 6615, 4215);
    // Lets a resize event that is still queued reach the form before the count is read.
    QCoreApplication::processEvents();
    EXPECT_GT(Count("Resize"), before);
    // Sizes are given in twips, 15 to a pixel here: 6615 / 15 = 441 wide and 4215 / 15 = 281 high.
    EXPECT_EQ(form.width(), 441);
    EXPECT_EQ(form.height(), 281);
}

// A second form class, so that the activation can pass between two forms of the program; its entry
// has its own text to stay apart from the probe's.
class frmOther : public kui::Form {
protected:
    void Form_Activate() override { g_log.push_back("Other Activate"); }
};

TEST_F(FormTest, ActivateRunsWhenAnotherFormHandsBackNotWhenABoxCloses)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    form.Show();
    // Showing the form may activate it more than once, so the checks below count from here.
    const int shown = Count("Activate");
    // A message box over the form takes the activation and gives it back.
    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent activate(QEvent::WindowActivate);
    // Sent straight to the form, so the test does not depend on how the desktop moves the
    // activation. No other form became active in between, so the pair must raise no Activate.
    QCoreApplication::sendEvent(&form, &deactivate);
    QCoreApplication::sendEvent(&form, &activate);
    EXPECT_EQ(Count("Activate"), shown);

    // Another form of the program shows, hides, and hands back.
    frmOther& other = kui::Forms::Get<frmOther>();
    other.Show();
    EXPECT_EQ(Count("Other Activate"), 1);
    other.Hide();
    // The same event as before, but now another form has been active since, and that is what makes
    // it raise Activate.
    QCoreApplication::sendEvent(&form, &activate);
    EXPECT_EQ(Count("Activate"), shown + 1);
    // The fixture unloads the probe form alone; this one would stay loaded for later tests.
    kui::Forms::Unload<frmOther>();
}

TEST_F(FormTest, DeactivateRunsWhenAnotherFormTakesOverOrTheWindowHides)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    form.Show();
    // A message box over the form is no change of the active form.
    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&form, &deactivate);
    QCoreApplication::sendEvent(&form, &activate);
    EXPECT_EQ(Count("Deactivate"), 0);

    // A sub-dialog opening over it.
    frmOther& other = kui::Forms::Get<frmOther>();
    other.Show();
    // No deactivate event is sent by the test here: the other form becoming active is what raises
    // it.
    EXPECT_EQ(Count("Deactivate"), 1);
    other.Hide();
    QCoreApplication::sendEvent(&form, &activate);
    // Getting the activation back is no second deactivation, so the count stays at 1.
    EXPECT_EQ(Count("Deactivate"), 1);
    kui::Forms::Unload<frmOther>();

    // Hidden while active.
    form.Hide();
    EXPECT_EQ(Count("Deactivate"), 2);

    // Unloading is no deactivation.
    form.Show();
    ASSERT_TRUE(kui::Forms::Unload<frmProbe>());
    EXPECT_EQ(Count("Deactivate"), 2);
    // Also holds because the delete is still pending: once flushed, "destroyed" would be the last
    // entry.
    EXPECT_EQ(g_log.back(), "Unload");
}

TEST_F(FormTest, HandleCarriesMessagesAndTheTopmostBand)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    const HWND hwnd = form.hWnd();
    EXPECT_EQ(form.hWnd(), hwnd) << "one handle for the window's life";
    std::vector<LPARAM> seen;
    // Replaces the handle's procedure and returns the one before it. Messages other than WM_USER
    // are ignored, so whatever else reaches the handle cannot disturb the list.
    WNDPROC previous = SetWindowProc(hwnd, [&](HWND, UINT msg, WPARAM, LPARAM l) -> LRESULT {
        if (msg == WM_USER)
            seen.push_back(l);
        return 0;
    });
    EXPECT_TRUE(previous) << "a form's handle starts with a default procedure";
    // Posting only queues the message; the procedure sees it when events are processed. The
    // recorded value is the last argument, 4, not the 3 before it.
    PostMessage(hwnd, WM_USER, 3, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, std::vector<LPARAM> {4});

    // A modal window that makes itself topmost while shown keeps running; it
    // is neither hidden for a moment nor given a new native window.
    kui::ScriptedModals modals;
    HideCounter hides;
    WId native = 0;
    modals.OnNextModal([&](kui::Form& shown) {
        // Read before the window is made topmost, to be compared afterwards: changing window flags
        // through QWidget can hide the window and recreate its native one.
        native = shown.winId();
        // Installed once the window is up, and its count is checked before the handler's own Hide,
        // which would add to it.
        shown.installEventFilter(&hides);
        EXPECT_TRUE(SetWindowPos(shown.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The widget and its QWindow each hold their own flags. Both are checked, because changing
        // one alone would leave them disagreeing.
        EXPECT_TRUE(shown.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(shown.IsModalRunning());
        EXPECT_EQ(shown.winId(), native);
        EXPECT_EQ(hides.count, 0);
        shown.Hide();
    });
    form.Show(vbModal);
    // The window is hidden by now but still loaded, so its handle works and the topmost flag can
    // be taken off again.
    EXPECT_TRUE(SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.winId(), native);
    EXPECT_FALSE(SetWindowPos(0x7fffffff, HWND_TOPMOST, 0, 0, 0, 0, 3)) << "no such window";

    kui::Forms::Unload<frmProbe>();
    FlushDeletes();
    EXPECT_FALSE(IsWindow(hwnd)) << "the handle dies with the window";
}

TEST_F(FormTest, EnterAndEscapeClickTheDefaultAndCancelButtons)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    auto* cmdOK = new QPushButton("OK", &form);
    auto* cmdCancel = new QPushButton("Cancel", &form);
    form.SetDefaultButton(cmdOK);
    form.SetCancelButton(cmdCancel);
    std::vector<std::string> clicked;
    QObject::connect(cmdOK, &QPushButton::clicked, [&] { clicked.push_back("OK"); });
    QObject::connect(cmdCancel, &QPushButton::clicked, [&] { clicked.push_back("Cancel"); });
    form.SetFixedDialog(4680, 1080);
    form.Show();
    // The fixed size is in twips as well: 4680 / 15 = 312 and 1080 / 15 = 72.
    EXPECT_EQ(form.size(), QSize(312, 72));

    // The keys go to the text field, so a click on a button shows that the form passed them on.
    QTest::keyClick(form.txtName, Qt::Key_Return);
    QTest::keyClick(form.txtName, Qt::Key_Escape);
    cmdOK->setEnabled(false);
    QTest::keyClick(form.txtName, Qt::Key_Enter);
    QTest::keyClick(form.txtName, Qt::Key_Return, Qt::ControlModifier);
    // Return gives "OK" and Escape gives "Cancel"; the two keys sent after OK was disabled add
    // nothing.
    EXPECT_EQ(clicked, (std::vector<std::string> {"OK", "Cancel"}))
        << "a disabled OK is not pressed";
}

// A button pressed from the keyboard acts as a clicked one: the focus goes
// to it first, so the drop-down left runs its Validate (and sees the entry
// chosen) before the button acts. Esc gives the edits up unchecked.
TEST_F(FormTest, ButtonsPressedFromTheKeyboardRunTheValidateOfTheControlLeftFirst)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    auto* list = new QComboBox(&form);
    list->addItems({"-1", "0", "+1"});
    auto* cmdOK = new QPushButton("&OK", &form);
    auto* cmdApply = new QPushButton("&Apply", &form);
    auto* cmdCancel = new QPushButton("Cancel", &form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w :
        std::initializer_list<QWidget*> {form.txtName, list, cmdOK, cmdApply, cmdCancel})
        layout->addWidget(w);
    form.SetDefaultButton(cmdOK);
    form.SetCancelButton(cmdCancel);
    std::vector<std::string> log;
    // Leaves its argument alone, so the control is accepted. It logs the text at that moment,
    // which shows whether the new choice was already in place.
    kui::OnValidate(
        *list, [&](bool&) { log.push_back("Validate " + list->currentText().toStdString()); });
    for (QPushButton* b : {cmdOK, cmdApply, cmdCancel})
        QObject::connect(
            b, &QPushButton::clicked, [&log, b] { log.push_back(b->text().toStdString()); });
    form.Show();
    QApplication::setActiveWindow(&form);
    // Focus and access keys work in the active window, so nothing is pressed until it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    const struct {
        const char* how;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> expected;
    } cases[] = {
        {"Enter, the default button", Qt::Key_Return, Qt::NoModifier, {"Validate +1", "&OK"}},
        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, {"Validate +1", "&OK"}},
        {"OK's access key", Qt::Key_O, Qt::AltModifier, {"Validate +1", "&OK"}},
        {"Apply's access key", Qt::Key_A, Qt::AltModifier, {"Validate +1", "&Apply"}},
        {"Esc, the cancel button", Qt::Key_Escape, Qt::NoModifier, {"Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Puts the list on "0", so that the Down key below always moves it to "+1", the text
        // expected from Validate.
        list->setCurrentIndex(1);
        // The round before may have left the focus on a button; Validate can run only if the list
        // has the focus to lose.
        list->setFocus();
        ASSERT_TRUE(list->hasFocus());
        // Cleared after the focus has been placed, so entries caused by the preparation do not
        // count.
        log.clear();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, c.key, c.modifiers);
        // Gives a click that arrives late up to two seconds. The comparison after it then checks
        // the content and the order.
        kestrum::testing::WaitFor([&] { return log.size() >= c.expected.size(); }, 2000);
        EXPECT_EQ(log, c.expected);
    }
}

// Enter presses the button that has the focus, as Space does; from a field
// it presses the default button. A Validate that refuses its control keeps
// the focus there, and then no button acts: not by Enter, not by a button's
// access key, not by the mouse.
TEST_F(FormTest, EnterPressesTheFocusedButtonAndARefusedFieldStopsEveryButton)
{
    frmProbe& form = kui::Forms::Get<frmProbe>();
    auto* check = new QCheckBox("Check", &form);
    auto* memo = new QPlainTextEdit(&form);
    auto* cmdOK = new QPushButton("&OK", &form);
    auto* cmdApply = new QPushButton("&Apply", &form);
    auto* cmdCancel = new QPushButton("Cancel", &form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w :
        std::initializer_list<QWidget*> {form.txtName, check, memo, cmdOK, cmdApply, cmdCancel})
        layout->addWidget(w);
    form.SetDefaultButton(cmdOK);
    form.SetCancelButton(cmdCancel);
    bool refuse = false;
    // Reads the flag each time the field is about to be left, so one handler serves the accepted
    // and the refused cases.
    kui::OnValidate(*form.txtName, [&](bool& cancel) { cancel = refuse; });
    std::vector<std::string> log;
    for (QPushButton* b : {cmdOK, cmdApply, cmdCancel})
        QObject::connect(
            b, &QPushButton::clicked, [&log, b] { log.push_back(b->text().toStdString()); });
    form.Show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Builds a key press to be run later; the widget is passed in when the case runs, so the table
    // needs to name it once.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](QWidget* focused) { QTest::keyClick(focused, k, m); };
    };
    // An empty expected list means that no button may act, either because the field was refused or
    // because the control keeps Enter for itself.
    const struct {
        const char* how;
        QWidget* focus;
        bool refused;
        std::function<void(QWidget*)> press;
        std::vector<std::string> expected;
    } cases[] = {
        {"Enter on OK", cmdOK, false, key(Qt::Key_Return), {"&OK"}},
        {"Enter on Apply", cmdApply, false, key(Qt::Key_Return), {"&Apply"}},
        {"Enter on Cancel", cmdCancel, false, key(Qt::Key_Return), {"Cancel"}},
        {"keypad Enter on Cancel", cmdCancel, false, key(Qt::Key_Enter, Qt::KeypadModifier),
            {"Cancel"}},
        {"Esc on Apply", cmdApply, false, key(Qt::Key_Escape), {"Cancel"}},
        {"Enter in the field", form.txtName, false, key(Qt::Key_Return), {"&OK"}},
        {"Enter on a check box", check, false, key(Qt::Key_Return), {"&OK"}},
        {"Enter in a multi-line box", memo, false, key(Qt::Key_Return), {}},
        {"a refused field, Enter", form.txtName, true, key(Qt::Key_Return), {}},
        {"a refused field, OK's access key", form.txtName, true, key(Qt::Key_O, Qt::AltModifier),
            {}},
        {"a refused field, Apply clicked", form.txtName, true,
            [&](QWidget*) { QTest::mouseClick(cmdApply, Qt::LeftButton); }, {}},
        {"an accepted field, Apply clicked", form.txtName, false,
            [&](QWidget*) { QTest::mouseClick(cmdApply, Qt::LeftButton); }, {"&Apply"}},
        {"a refused field, Esc", form.txtName, true, key(Qt::Key_Escape), {"Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A refused case leaves the focus in the field. Refusal has to be off while the focus
        // moves to the next control, or the field would hold on to it.
        refuse = false;
        c.focus->setFocus();
        ASSERT_TRUE(c.focus->hasFocus());
        // Set once the focus is in place, so that it affects the press alone.
        refuse = c.refused;
        log.clear();
        c.press(c.focus);
        // With an empty expected list the condition is true from the start, so such a case does
        // not use up the half second.
        kestrum::testing::WaitFor([&] { return log.size() >= c.expected.size(); }, 500);
        EXPECT_EQ(log, c.expected);
        if (c.refused) {
            // Holds for Esc too: the cancel button acts without the focus leaving the refused
            // field.
            EXPECT_TRUE(form.txtName->hasFocus());
        }
        if (c.focus == memo) {
            // The box starts empty and gets a single Enter in the whole table, so its text is
            // exactly one line break.
            EXPECT_EQ(memo->toPlainText(), "\n") << "the box keeps its own Enter";
        }
    }
}

TEST_F(FormTest, BusyPointerShowsAsTheWaitCursor)
{
    kui::QtMousePointer pointer;
    // The service points at a local object, so the previous one is kept and put back before that
    // object goes out of scope.
    kui::MousePointerService* previous = kui::SetMousePointerService(&pointer);
    kui::SetMousePointer(vbHourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors: if this call pushed a second one, the single return to the
    // default would leave the wait cursor showing.
    kui::SetMousePointer(vbHourglass);  // twice: one restore must still clear it
    kui::SetMousePointer(vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(kui::MousePointer(), vbDefault);
    kui::SetMousePointerService(previous);
}

// Qt's own buttons and dialog texts follow the program's language.
TEST_F(FormTest, QtTranslationsFollowTheLanguage)
{
    // Looks the text up at each call, so it follows the translation installed at that moment.
    // Without one Qt returns the source text, "Cancel".
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    ASSERT_TRUE(kui::UseQtTranslations("ja"));
    EXPECT_EQ(cancel(), QString::fromUtf8("キャンセル"));
    // The failed call also takes the Japanese texts away, as the next check shows; the earlier
    // language is not kept.
    EXPECT_FALSE(kui::UseQtTranslations("zz")) << "no such translation";
    EXPECT_EQ(cancel(), "Cancel");
    // Installs a translation again, so that the next call has one to remove.
    ASSERT_TRUE(kui::UseQtTranslations("ja"));
    EXPECT_TRUE(kui::UseQtTranslations(""));
    EXPECT_EQ(cancel(), "Cancel");
}

}  // namespace
