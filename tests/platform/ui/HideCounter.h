#pragma once
// Counts the hide events of the windows it watches (installEventFilter):
// a window that must stay shown is never hidden, not even for a moment.

#include <QEvent>
#include <QObject>

class HideCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};
