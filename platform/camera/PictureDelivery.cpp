#include "platform/camera/PictureDelivery.h"

#include <QTimer>

#include <algorithm>

namespace kcam {

namespace {
// A screen's refresh: pictures wait at most this long for the next pass.
constexpr std::chrono::milliseconds kInterval(16);
}  // namespace

PictureDelivery& PictureDelivery::Instance()
{
    static PictureDelivery* delivery = new PictureDelivery(kInterval);
    return *delivery;
}

PictureDelivery::PictureDelivery(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), interval_(interval), timer_(new QTimer(this))
{
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &PictureDelivery::Tick);
}

void PictureDelivery::Add(const void* owner, Take take)
{
    owners_[owner] = std::move(take);
}

void PictureDelivery::Remove(const void* owner)
{
    owners_.erase(owner);
    std::lock_guard lock(mutex_);
    ready_.erase(std::remove(ready_.begin(), ready_.end(), owner), ready_.end());
}

void PictureDelivery::Ready(const void* owner)
{
    {
        std::lock_guard lock(mutex_);
        if (std::find(ready_.begin(), ready_.end(), owner) == ready_.end())
            ready_.push_back(owner);
        if (awake_)
            return;
        awake_ = true;
    }
    QMetaObject::invokeMethod(this, &PictureDelivery::Wake, Qt::QueuedConnection);
}

void PictureDelivery::Wake()
{
    const auto sinceLast = Clock::now() - lastDelivery_;
    if (sinceLast < interval_) {
        // Pictures come faster than the screen shows them: the timer takes
        // them, the first time when the interval since the last is over.
        timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(interval_ - sinceLast));
        return;
    }
    Deliver();
    SleepUnlessReady();
}

// After a delivery outside the ticks: rest, unless a picture came meanwhile
// (its Ready saw a wake-up on its way and posted none).
void PictureDelivery::SleepUnlessReady()
{
    std::lock_guard lock(mutex_);
    if (ready_.empty())
        awake_ = false;
    else
        timer_->start(interval_);
}

void PictureDelivery::Deliver()
{
    std::vector<const void*> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(ready_);
    }
    lastDelivery_ = Clock::now();
    for (const void* owner : ready) {
        // A taker may remove owners (its own window closing): look each up.
        if (auto it = owners_.find(owner); it != owners_.end()) {
            const Take take = it->second;
            take(ready.size() == 1);
        }
    }
}

void PictureDelivery::Tick()
{
    {
        std::lock_guard lock(mutex_);
        // The first tick that finds nothing stops the timer; the next
        // picture wakes it again.
        if (ready_.empty()) {
            awake_ = false;
            timer_->stop();
            return;
        }
    }
    if (timer_->interval() != interval_.count())
        timer_->setInterval(interval_);
    Deliver();
}

}  // namespace kcam
