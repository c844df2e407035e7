#pragma once
// The timer control: Interval (ms), Enabled and the Timer event.
//
// Windows use this instead of QTimer so that tests drive time by hand: in
// manual mode (SetManualMode(true), for the whole process) no timer runs by
// itself and a test calls Tick(), which raises the event exactly when the
// control would be due to fire at all (enabled, interval above 0).

#include <QObject>
#include <QString>

class QTimer;

namespace kui {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr, const QString& name = {});
    ~Timer() override;

    int Interval() const { return m_interval; }
    void SetInterval(int ms);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // Raises the event once, as the running timer would; does nothing while
    // the control is disabled or its interval is 0.
    void Tick();

    static void SetManualMode(bool manual);
    static bool ManualMode();

signals:
    void Fired();

private:
    void Restart();

    QTimer* m_timer = nullptr;
    int m_interval = 0;
    bool m_enabled = true;
};

}  // namespace kui
