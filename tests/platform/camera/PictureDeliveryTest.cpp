// Pictures made on receiver threads reach their owners on the
// user-interface thread: all that are ready in one go, the first after a
// quiet spell at once, later ones at most once an interval; a picture that
// goes over alone is marked so, for its owner to paint it at once.

#include "platform/camera/PictureDelivery.h"
#include "tests/support/CoreApp.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace {

using kestrum::testing::CoreApp;

using kestrum::testing::RunEventsFor;
using kestrum::testing::WaitFor;

struct Owners {
    kcam::PictureDelivery delivery;
    int owner[3] = {};
    std::map<const void*, int> taken;
    std::vector<QThread*> threads;      // where each take ran
    std::map<const void*, bool> alone;  // as its last take was told

    explicit Owners(std::chrono::milliseconds interval) : delivery(interval)
    {
        for (const int& o : owner)
            delivery.Add(&o, [this, &o](bool lone) {
                ++taken[&o];
                alone[&o] = lone;
                threads.push_back(QThread::currentThread());
            });
    }
};

TEST(PictureDelivery, PicturesFromOtherThreadsArriveOnTheOwnersThread)
{
    CoreApp();
    Owners o(std::chrono::milliseconds(5));
    std::vector<std::thread> receivers;
    for (const int& owner : o.owner)
        receivers.emplace_back([&o, &owner] { o.delivery.Ready(&owner); });
    for (auto& r : receivers)
        r.join();
    ASSERT_TRUE(WaitFor([&] { return o.taken.size() == 3; }, 5000));
    for (const int& owner : o.owner)
        EXPECT_EQ(o.taken[&owner], 1);
    for (QThread* t : o.threads)
        EXPECT_EQ(t, QCoreApplication::instance()->thread());
}

TEST(PictureDelivery, WhilePicturesKeepComingTheyGoOverTogetherOnceAnInterval)
{
    CoreApp();
    Owners o(std::chrono::milliseconds(2000));
    QElapsedTimer clock;
    clock.start();
    o.delivery.Ready(&o.owner[0]);
    ASSERT_TRUE(WaitFor([&] { return o.taken[&o.owner[0]] == 1; }, 5000));
    EXPECT_LT(clock.elapsed(), 1000) << "the first picture after a quiet spell goes at once";
    EXPECT_TRUE(o.alone[&o.owner[0]]);

    // Two owners, one of them twice: one take each, in the same pass.
    o.delivery.Ready(&o.owner[1]);
    o.delivery.Ready(&o.owner[2]);
    o.delivery.Ready(&o.owner[2]);
    RunEventsFor(50);
    EXPECT_EQ(o.taken.count(&o.owner[1]), 0u) << "waits for the interval";
    ASSERT_TRUE(WaitFor([&] { return o.taken.count(&o.owner[1]) == 1; }, 5000));
    EXPECT_EQ(o.taken[&o.owner[2]], 1);
    EXPECT_FALSE(o.alone[&o.owner[1]]) << "two pictures share one repaint pass";
    EXPECT_FALSE(o.alone[&o.owner[2]]);
}

TEST(PictureDelivery, RemovedOwnersTakeNothingAndTheNextPictureWakesItAgain)
{
    CoreApp();
    Owners o(std::chrono::milliseconds(5));
    o.delivery.Ready(&o.owner[0]);
    o.delivery.Remove(&o.owner[0]);
    o.delivery.Ready(&o.owner[1]);
    ASSERT_TRUE(WaitFor([&] { return o.taken.count(&o.owner[1]) == 1; }, 5000));
    // Quiet long enough for the timer to stop: a new picture still arrives.
    RunEventsFor(100);
    o.delivery.Ready(&o.owner[1]);
    ASSERT_TRUE(WaitFor([&] { return o.taken[&o.owner[1]] == 2; }, 5000));
    EXPECT_EQ(o.taken.count(&o.owner[0]), 0u);
}

// A lone camera's picture costs its wake-up alone: no timer polls an idle
// user-interface thread after it. Pictures that come closer than the
// interval are taken by the timer, which rests at the first tick that finds
// nothing.
TEST(PictureDelivery, ALonePictureStartsNoTimerAndTheTicksEndWithTheBurst)
{
    CoreApp();
    const auto countTicks = [](kcam::PictureDelivery& delivery, int& ticks) {
        auto* timer = delivery.findChild<QTimer*>();
        QObject::connect(timer, &QTimer::timeout, [&ticks] { ++ticks; });
        return timer;
    };
    {
        Owners o(std::chrono::milliseconds(20));
        int ticks = 0;
        const QTimer* timer = countTicks(o.delivery, ticks);
        for (int picture = 1; picture <= 2; ++picture) {
            o.delivery.Ready(&o.owner[0]);
            ASSERT_TRUE(WaitFor([&] { return o.taken[&o.owner[0]] == picture; }, 5000));
            EXPECT_FALSE(timer->isActive());
            RunEventsFor(100);
        }
        EXPECT_EQ(ticks, 0);
    }
    Owners o(std::chrono::milliseconds(1000));
    int ticks = 0;
    const QTimer* timer = countTicks(o.delivery, ticks);
    o.delivery.Ready(&o.owner[0]);
    ASSERT_TRUE(WaitFor([&] { return o.taken[&o.owner[0]] == 1; }, 5000));
    o.delivery.Ready(&o.owner[1]);
    RunEventsFor(50);
    EXPECT_EQ(o.taken.count(&o.owner[1]), 0u) << "waits for the interval since the last";
    ASSERT_TRUE(WaitFor([&] { return o.taken[&o.owner[1]] == 1; }, 5000));
    ASSERT_TRUE(WaitFor([&] { return !timer->isActive(); }, 5000));
    EXPECT_EQ(ticks, 2);
}

}  // namespace
