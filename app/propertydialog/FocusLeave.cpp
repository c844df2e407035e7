#include "app/propertydialog/FocusLeave.h"

#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QScopedValueRollback>
#include <QWidget>

namespace kestrum::propertydialog {

namespace {

// The focus has already moved when a control hears that it lost it. While a
// control's check runs, what the check does (a message box, the focus put
// back on the control) takes the focus from the control the operator moved
// to; that control never held the focus for the operator, so it is not
// checked then.
bool checking = false;

class ValidateFilter final : public QObject {
public:
    ValidateFilter(QWidget& control, std::function<void()> handler)
        : QObject(&control), handler_(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A popup of the control itself (a drop-down list opening) is no
        // leaving, and neither is the focus leaving with the window (hidden
        // by Cancel, or another window over it): Cancel must not send what
        // the field holds after putting the server's values back.
        const auto leaves = [&] {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            auto* control = static_cast<QWidget*>(watched);
            return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                !control->window()->isHidden();
        };
        if (event->type() == QEvent::FocusOut && !checking && leaves()) {
            const QScopedValueRollback<bool> check(checking, true);
            handler_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void OnValidate(QWidget& control, std::function<void()> handler)
{
    control.installEventFilter(new ValidateFilter(control, std::move(handler)));
}

}  // namespace kestrum::propertydialog
