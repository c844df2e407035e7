#pragma once
// Hands the pictures that receivers make on their own threads to their
// controls on the user-interface thread. A picture that comes an interval
// or more after the last delivery goes over at once, with no timer after
// it: a lone camera costs one wake-up a picture. Pictures that come closer
// wait for the timer, which then hands over whatever is ready once a
// refresh interval until a tick finds nothing: a view of sixteen cameras
// costs one wake-up and one repaint pass per interval, not one for every
// frame of every camera.

#include <QObject>

#include <chrono>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

class QTimer;

namespace kcam {

class PictureDelivery : public QObject {
public:
    // alone: the picture is the only one of its delivery, so its owner may
    // paint it at once; pictures delivered together share one repaint pass.
    using Take = std::function<void(bool alone)>;

    // The program's one delivery; made on first use, which must be on the
    // user-interface thread.
    static PictureDelivery& Instance();

    explicit PictureDelivery(std::chrono::milliseconds interval, QObject* parent = nullptr);

    // On this object's thread: take() runs there whenever `owner` had a
    // picture ready, until the owner is removed.
    void Add(const void* owner, Take take);
    void Remove(const void* owner);
    // Any thread: `owner` has a picture ready.
    void Ready(const void* owner);

private:
    using Clock = std::chrono::steady_clock;
    void Wake();
    void Deliver();
    void Tick();
    void SleepUnlessReady();

    std::unordered_map<const void*, Take> owners_;  // this object's thread only
    const std::chrono::milliseconds interval_;
    QTimer* timer_;
    Clock::time_point lastDelivery_;  // this object's thread only
    std::mutex mutex_;
    std::vector<const void*> ready_;
    bool awake_ = false;  // a wake-up is on its way or the timer runs
};

}  // namespace kcam
