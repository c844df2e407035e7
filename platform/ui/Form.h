#pragma once
// The base of every window, with the Basic life cycle:
//
// - A form is reached through Forms::Get<F>(), which on the first reference
//   creates it hidden and runs Form_Load once; later references return the
//   same window until it is unloaded.
// - Show(vbModeless) shows it; Show(vbModal) shows it and returns when it is
//   hidden or unloaded, also when its own Load or Activate did that. Modal
//   runs go through a ModalService, so that a test answers the window
//   without a screen (ScriptedModals).
// - Unload asks Form_QueryUnload(cancel, unloadMode), then Form_Unload(cancel);
//   either may cancel and the window stays. Otherwise it is hidden, leaves the
//   registry and is destroyed; the next Get loads a fresh one. Unloading a
//   window that is not loaded does nothing.
// - Form_Activate runs each time the shown window becomes the active one (and
//   on every Show of a window that did not end itself in its Load or first
//   Resize), Form_Resize on every change of size. A window destroyed in a
//   modal run that its own handlers opened is not touched by Show again.
// - Form_Deactivate runs when another of the program's forms becomes the
//   active one or the active window is hidden; a message box or a file
//   dialog over it does not count, nor does unloading.

#include "platform/ui/WindowMessages.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

inline constexpr int vbModeless = 0;
inline constexpr int vbModal = 1;

// Why a window is being unloaded (QueryUnload's unloadMode).
inline constexpr int vbFormControlMenu = 0;  // close box or window menu
inline constexpr int vbFormCode = 1;         // Unload from code
inline constexpr int vbAppWindows = 2;
inline constexpr int vbAppTaskManager = 3;
inline constexpr int vbFormMDIForm = 4;
inline constexpr int vbFormOwner = 5;

namespace kui {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // owner: the window that owns a modal one (kept in front of it).
    void Show(int modal = vbModeless, QWidget* owner = nullptr);
    void Hide();
    // Unloads from code; false when QueryUnload or Unload cancelled.
    bool Unload(int unloadMode = vbFormCode);
    bool IsLoaded() const { return m_loaded; }
    bool IsModalRunning() const { return m_modalDepth > 0; }

    // Twips, 15 to a pixel.
    void MoveTwips(int left, int top, int width, int height);

    // The window's one handle, for the window's life: messages posted to it
    // reach the window procedure (a window that has its own procedure
    // installs it on this handle with SetWindowProc), and SetWindowPos finds
    // the window by it.
    HWND hWnd() const;

    // Into or out of the topmost band (SetWindowPos with HWND_TOPMOST).
    Q_INVOKABLE void SetTopMostBand(bool topMost);

    // Enter clicks the command button that has the focus, from any other
    // control the default button; Esc clicks the cancel button (each only
    // while it is enabled and visible); nullptr for none. A multi-line box
    // keeps Enter for itself. Enter and a button's access key (Alt and its
    // underlined letter) first move the focus to the button, as a click
    // does, so that the control left runs its Validate before the button
    // acts; a Validate that refused its control keeps the focus there, and
    // the button does not act, by key or by mouse.
    void SetDefaultButton(QAbstractButton* button) { m_defaultButton = button; }
    void SetCancelButton(QAbstractButton* button) { m_cancelButton = button; }

    // A fixed dialog border without minimise and maximise boxes, not shown in
    // the task bar, of the given size in twips.
    void SetFixedDialog(int widthTwips, int heightTwips);
    void CenterOnScreen();

signals:
    // The window was hidden or unloaded (a modal run ends on it).
    void Closed();

protected:
    virtual void Form_Load() { }
    virtual void Form_Activate() { }
    virtual void Form_Deactivate() { }
    virtual void Form_QueryUnload(int& cancel, int unloadMode)
    {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_Resize() { }

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class Forms;
    friend class ButtonKeys;
    void RunLoad();
    void RunActivate();
    static void PressFromKeyboard(QAbstractButton& button);
    static bool HoldsFocus(const QAbstractButton& button);
    QAbstractButton* EnterButton() const;

    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    bool m_loaded = false;
    bool m_unloading = false;
    int m_modalDepth = 0;
    HWND m_hwnd;
};

// Puts a window into or out of the band of windows that stay above all
// others. A shown window stays shown and keeps its native window.
void SetStaysOnTop(QWidget& window, bool on);

// The registry of loaded forms, one per form class.
class Forms {
public:
    template <class F>
    static F& Get()
    {
        if (Form* existing = Find(typeid(F)))
            return static_cast<F&>(*existing);
        auto* form = new F();
        Register(typeid(F), form);
        form->RunLoad();
        return *form;
    }

    template <class F>
    static bool IsLoaded()
    {
        return Find(typeid(F)) != nullptr;
    }

    // True when the form is gone afterwards (also when it was not loaded).
    template <class F>
    static bool Unload(int unloadMode = vbFormCode)
    {
        Form* form = Find(typeid(F));
        return form == nullptr || form->Unload(unloadMode);
    }

    static std::vector<Form*> Loaded();

private:
    friend class Form;
    static Form* Find(std::type_index type);
    static void Register(std::type_index type, Form* form);
    static void Forget(Form* form);
};

// Runs a modal window: the program's runs a local event loop until the
// window closes; tests answer it through ScriptedModals.
class ModalService {
public:
    virtual ~ModalService() = default;
    virtual void RunModal(Form& form) = 0;
};

ModalService* SetModalService(ModalService* service);

// Answers modal windows in order: each queued step gets the shown window (its
// controls set, its buttons clicked, as the operator would). A window still
// shown after its step, or shown with no step queued, is closed from its
// close box, as an operator would give up.
class ScriptedModals final : public ModalService {
public:
    ScriptedModals();
    ~ScriptedModals() override;
    ScriptedModals(const ScriptedModals&) = delete;
    ScriptedModals& operator=(const ScriptedModals&) = delete;

    void OnNextModal(std::function<void(Form&)> step) { m_steps.push_back(std::move(step)); }
    void RunModal(Form& form) override;

    // Object names of the windows shown modally, in order.
    const std::vector<std::string>& Shown() const { return m_shown; }
    int Unanswered() const { return m_unanswered; }

private:
    ModalService* m_previous;
    std::deque<std::function<void(Form&)>> m_steps;
    std::vector<std::string> m_shown;
    int m_unanswered = 0;
};

}  // namespace kui
