#include "platform/ui/Form.h"

#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QWindow>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>

namespace kui {
namespace {

std::map<std::type_index, Form*>& Registry()
{
    static std::map<std::type_index, Form*> forms;
    return forms;
}

class EventLoopModals final : public ModalService {
public:
    void RunModal(Form& form) override
    {
        QEventLoop loop;
        QObject::connect(&form, &Form::Closed, &loop, &QEventLoop::quit);
        QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    }
};

ModalService* g_modal = nullptr;

ModalService& Modals()
{
    static EventLoopModals loop;
    return g_modal ? *g_modal : loop;
}

}  // namespace

// ---- registry

Form* Forms::Find(std::type_index type)
{
    const auto it = Registry().find(type);
    return it == Registry().end() ? nullptr : it->second;
}

void Forms::Register(std::type_index type, Form* form)
{
    Registry()[type] = form;
}

void Forms::Forget(Form* form)
{
    auto& forms = Registry();
    for (auto it = forms.begin(); it != forms.end();) {
        if (it->second == form)
            it = forms.erase(it);
        else
            ++it;
    }
}

std::vector<Form*> Forms::Loaded()
{
    std::vector<Form*> loaded;
    for (const auto& [type, form] : Registry())
        loaded.push_back(form);
    return loaded;
}

// The access keys of the buttons of every form, before the button acts on
// its own (which it does without taking the focus).
class ButtonKeys final : public QObject {
public:
    static void Ensure()
    {
        // Goes with the application, and comes with the next one.
        static QPointer<ButtonKeys> keys;
        if (keys || !qApp)
            return;
        keys = new ButtonKeys(qApp);
        qApp->installEventFilter(keys);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            return RefusedClick(watched, static_cast<QMouseEvent&>(*event));
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Two controls with one letter: Qt moves the focus between them.
        if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous() ||
            !qobject_cast<Form*>(button->window()) || !button->isEnabled())
            return false;
        Form::PressFromKeyboard(*button);
        return true;
    }

private:
    using QObject::QObject;

    // A button clicked takes the focus first (the application gives it on
    // the press, before the press reaches the button), so the control left
    // runs its check; a check that refused puts the focus back on its
    // control, and then the button is not pressed: the click goes no
    // further.
    static bool RefusedClick(QObject* watched, const QMouseEvent& event)
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !event.spontaneous() || event.button() != Qt::LeftButton ||
            !button->isEnabled() || !(button->focusPolicy() & Qt::ClickFocus) ||
            !qobject_cast<Form*>(button->window()))
            return false;
        return !Form::HoldsFocus(*button);
    }
};

// ---- Form

Form::Form(QWidget* parent)
    : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags()),
      m_hwnd(CreateMessageWindow(this, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }))
{
    ButtonKeys::Ensure();
}

Form::~Form()
{
    Forms::Forget(this);
}

void Form::RunLoad()
{
    m_loaded = true;
    Form_Load();
}

namespace {
// The form that last became the active one among the program's forms. A
// message box or a file dialog taking the focus for a while does not change
// it, so the form under it is not activated again when it closes.
QPointer<Form> g_activeForm;
}  // namespace

void Form::RunActivate()
{
    Form* previous = g_activeForm.data();
    g_activeForm = this;
    if (previous != nullptr && previous != this && previous->m_loaded && !previous->m_unloading)
        previous->Form_Deactivate();
    Form_Activate();
}

void Form::Show(int modal, QWidget* owner)
{
    if (m_unloading)
        return;  // gone already; it is destroyed once its handlers return
    if (owner && parentWidget() != owner) {
        // Owned windows stay in front of their owner.
        const Qt::WindowFlags flags = windowFlags();
        setParent(owner, flags | Qt::Window);
    }
    // Load, Resize and Activate may open a modal window of their own, in
    // whose loop this one can be unloaded and destroyed: nothing here may
    // touch it after they return without asking first.
    QPointer<Form> self(this);
    if (!m_loaded)
        RunLoad();  // Show loads a window that is not loaded yet
    if (!self || !m_loaded)
        return;  // it unloaded itself while loading
    if (modal == vbModal)
        setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    show();
    if (!self)
        return;
    raise();
    // A window that ended itself while it was being shown (its first Resize)
    // is no active window.
    if (m_loaded && !isHidden())
        RunActivate();
    if (!self || modal != vbModal)
        return;
    // A window that hid or unloaded itself while it was being shown (its
    // Activate ended it) has already closed: no modal run would see it close.
    if (!m_loaded || isHidden()) {
        setWindowModality(Qt::NonModal);
        return;
    }
    ++m_modalDepth;
    Modals().RunModal(*this);
    if (self) {
        --m_modalDepth;
        setWindowModality(Qt::NonModal);
    }
}

void Form::Hide()
{
    hide();
}

bool Form::Unload(int unloadMode)
{
    if (!m_loaded || m_unloading)
        return true;
    int cancel = 0;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel != 0)
        return false;
    Form_Unload(cancel);
    if (cancel != 0)
        return false;
    m_unloading = true;
    m_loaded = false;
    Forms::Forget(this);
    hide();
    emit Closed();
    // Unload often runs inside one of the window's own handlers: destroy it
    // once control has left them.
    deleteLater();
    return true;
}

void Form::MoveTwips(int left, int top, int width, int height)
{
    setGeometry(
        TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

HWND Form::hWnd() const
{
    return m_hwnd;
}

void Form::SetTopMostBand(bool topMost)
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost) {
        raise();
        return;
    }
    SetStaysOnTop(*this, topMost);
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void SetStaysOnTop(QWidget& window, bool on)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    QWindow* native = window.windowHandle();
    if (native == nullptr) {
        // No native window yet: the first show creates it with the flag.
        window.setWindowFlags(flags);
        return;
    }
    // QWidget::setWindowFlags would hide the window and map it anew (a
    // flicker, a moment in which the window is gone for other programs, a
    // modal run that sees it close). The native window takes the flag as it
    // is; the widget only records it.
    window.overrideWindowFlags(flags);
    native->setFlags(flags);
}

void Form::SetFixedDialog(int widthTwips, int heightTwips)
{
    setWindowFlags(
        (windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
        Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

void Form::CenterOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// A button pressed from the keyboard acts as a clicked one: the focus goes
// to it first, so the control that had it runs its Validate (a drop-down
// notes its change, a field its check) before the button acts. Without this,
// a setting chosen in a list and confirmed with Enter was never sent.
void Form::PressFromKeyboard(QAbstractButton& button)
{
    QPointer<QAbstractButton> pressed(&button);
    if (!button.hasFocus())
        button.setFocus(Qt::ShortcutFocusReason);
    // What the Validate did may have disabled the button or ended the window;
    // a check that refused its control kept the focus there.
    if (!pressed.isNull() && button.isEnabled() && button.isVisible() && HoldsFocus(button))
        button.click();
}

bool Form::HoldsFocus(const QAbstractButton& button)
{
    const QWidget* window = button.window();
    return window != nullptr && window->focusWidget() == &button;
}

QAbstractButton* Form::EnterButton() const
{
    // A command button with the focus answers to Enter as it does to Space;
    // any other control leaves Enter to the default button.
    if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        focused != nullptr && focused->window() == this)
        return focused;
    return m_defaultButton.data();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    QAbstractButton* button = enter ? EnterButton() : escape ? m_cancelButton.data() : nullptr;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (button && button->isEnabled() && button->isVisible()) {
            event->accept();
            // Esc gives up the edits: the control left is not checked for it.
            if (enter)
                PressFromKeyboard(*button);
            else
                button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event)
{
    // The close box unloads through the same events as code does; the
    // window itself is destroyed by Unload, not by Qt.
    event->ignore();
    Unload(vbFormControlMenu);
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (g_activeForm == this) {
        g_activeForm = nullptr;
        if (!m_unloading)
            Form_Deactivate();
    }
    if (!m_unloading)
        emit Closed();
}

bool Form::event(QEvent* event)
{
    // An activation still queued for a window that has hidden itself since
    // (its loading gave up) would run its Activate once more.
    if (event->type() == QEvent::WindowActivate && g_activeForm != this && m_loaded && isVisible())
        RunActivate();
    return QWidget::event(event);
}

// ---- modal services

ModalService* SetModalService(ModalService* service)
{
    ModalService* previous = g_modal;
    g_modal = service;
    return previous;
}

ScriptedModals::ScriptedModals() : m_previous(SetModalService(this))
{
}

ScriptedModals::~ScriptedModals()
{
    if (g_modal == this)
        g_modal = m_previous;
}

void ScriptedModals::RunModal(Form& form)
{
    m_shown.push_back(form.objectName().toStdString());
    QPointer<Form> window(&form);
    if (m_steps.empty()) {
        ++m_unanswered;
    } else {
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step(form);
    }
    if (Form* still = window.data(); still != nullptr && still->IsLoaded() && still->isVisible())
        still->close();
}

}  // namespace kui
