#include "app/propertydialog/FocusLeave.h"

#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace kestrum::propertydialog {

namespace {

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
        // leaving.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            handler_();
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
