#include "platform/ui/Validate.h"

#include <QApplication>
#include <QPointer>

namespace kui {

namespace {

constexpr const char* kCausesValidation = "CausesValidation";

// Holds a control's handler as its child, so that it goes with the control.
class ValidateSlot : public QObject {
public:
    ValidateSlot(QWidget& control, ValidateHandler handler)
        : QObject(&control), m_handler(std::move(handler))
    {
        setObjectName("kui_validate");
    }
    void Run(bool& cancel) { m_handler(cancel); }
    void Set(ValidateHandler handler) { m_handler = std::move(handler); }

private:
    ValidateHandler m_handler;
};

ValidateSlot* SlotOf(const QWidget* w)
{
    return w ? w->findChild<ValidateSlot*>("kui_validate", Qt::FindDirectChildrenOnly) : nullptr;
}

// The control with a Validate handler that holds the widget (the widget
// itself, or e.g. the combo box around its text field).
QWidget* ValidatingControl(QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (SlotOf(w))
            return w;
    return nullptr;
}

// One watcher of the application's focus changes for every control.
class FocusWatcher : public QObject {
public:
    static void Ensure()
    {
        static FocusWatcher* watcher = nullptr;
        if (watcher)
            return;
        watcher = new FocusWatcher(qApp);
        connect(qApp, &QApplication::focusChanged, watcher, &FocusWatcher::Changed);
    }

private:
    using QObject::QObject;
    void Changed(QWidget* old, QWidget* now)
    {
        if (m_restoring || !old || !now)
            return;
        QWidget* control = ValidatingControl(old);
        if (!control || control->window() != now->window() || control->isAncestorOf(now) ||
            !CausesValidation(*now))
            return;
        QPointer<QWidget> guard(control);
        bool cancel = false;
        SlotOf(control)->Run(cancel);
        if (!cancel || !guard)
            return;
        m_restoring = true;
        guard->setFocus(Qt::OtherFocusReason);
        m_restoring = false;
    }
    bool m_restoring = false;
};

}  // namespace

void OnValidate(QWidget& control, ValidateHandler handler)
{
    FocusWatcher::Ensure();
    if (auto* slot = SlotOf(&control))
        slot->Set(std::move(handler));
    else
        new ValidateSlot(control, std::move(handler));
}

void SetCausesValidation(QWidget& control, bool on)
{
    control.setProperty(kCausesValidation, on);
}

bool CausesValidation(const QWidget& control)
{
    const QVariant v = control.property(kCausesValidation);
    return !v.isValid() || v.toBool();
}

}  // namespace kui
