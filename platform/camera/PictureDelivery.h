#pragma once
// Hands the pictures that receivers make on their own threads to their
// controls on the user-interface thread. Whatever is ready goes over at
// once, and while pictures keep coming at most once a refresh interval: a
// view of sixteen cameras costs one wake-up and one repaint pass per
// interval, not one for every frame of every camera.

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
    using Take = std::function<void()>;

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
    void Deliver();
    void Tick();

    std::unordered_map<const void*, Take> owners_;  // this object's thread only
    QTimer* timer_;
    std::mutex mutex_;
    std::vector<const void*> ready_;
    bool awake_ = false;  // a wake-up is on its way or the timer runs
};

}  // namespace kcam
