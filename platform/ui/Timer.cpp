/*
 * Wraps a QTimer so that its timeout and a call to Tick by hand take the same path to Fired. Both
 * setters go through Restart, which runs the QTimer only when enabled, with a positive interval
 * and outside manual mode.
 */
#include "platform/ui/Timer.h"

#include <QTimer>

namespace kui {
namespace {
bool g_manual = false;
}

Timer::Timer(QObject* parent, const QString& name) : QObject(parent), m_timer(new QTimer(this))
{
    setObjectName(name);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

Timer::~Timer() = default;

void Timer::SetInterval(int ms)
{
    m_interval = ms < 0 ? 0 : ms;
    Restart();
}

void Timer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Restart();
}

void Timer::Tick()
{
    if (m_enabled && m_interval > 0)
        emit Fired();
}

// Setting either property starts the count again, as the control does.
void Timer::Restart()
{
    m_timer->stop();
    if (m_enabled && m_interval > 0 && !g_manual)
        m_timer->start(m_interval);
}

// Timers already running notice a change only at their next Restart.
void Timer::SetManualMode(bool manual)
{
    g_manual = manual;
}
bool Timer::ManualMode()
{
    return g_manual;
}

}  // namespace kui
