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
    : QObject(parent), timer_(new QTimer(this))
{
    timer_->setInterval(interval);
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
    // The first picture after a quiet spell goes over at once; those after
    // it wait for the timer's ticks.
    QMetaObject::invokeMethod(
        this,
        [this] {
            Deliver();
            timer_->start();
        },
        Qt::QueuedConnection);
}

void PictureDelivery::Deliver()
{
    std::vector<const void*> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(ready_);
    }
    for (const void* owner : ready) {
        // A taker may remove owners (its own window closing): look each up.
        if (auto it = owners_.find(owner); it != owners_.end()) {
            const Take take = it->second;
            take();
        }
    }
}

void PictureDelivery::Tick()
{
    {
        std::lock_guard lock(mutex_);
        // The first tick that finds nothing stops the timer: a camera at
        // 10 fps costs a wake-up for its picture and one tick, not a timer
        // that never rests. The next picture wakes it again.
        if (ready_.empty()) {
            awake_ = false;
            timer_->stop();
            return;
        }
    }
    Deliver();
}

}  // namespace kcam
