/*
 * Checks the window-message calls on top of Qt's event loop. PostMessage queues a message until
 * the owner's thread processes events, whereas SendMessage returns the procedure's result at once.
 * A message window lives as long as its owning QObject, and its procedure can be swapped and put
 * back.
 */
#include "platform/ui/WindowMessages.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Seen {
    UINT msg;
    WPARAM w;
    LPARAM l;
    bool operator==(const Seen&) const = default;
};

QCoreApplication& app()
{
    // Static because QCoreApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

TEST(WindowMessages, PostedFromAnyThreadArriveInOrderOnOwnerThread)
{
    app();
    QObject owner;
    std::vector<Seen> seen;
    const auto uiThread = std::this_thread::get_id();
    bool onUiThread = true;
    HWND h = CreateMessageWindow(&owner, [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        onUiThread = onUiThread && std::this_thread::get_id() == uiThread;
        seen.push_back({m, w, l});
        return 0;
    });
    std::thread worker([h] {
        for (int i = 0; i < 5; ++i)
            PostMessage(h, WM_USER + 1, i, 10 * i);
    });
    // Joining first means all five posts are queued and no other thread is running when seen is
    // read.
    worker.join();
    EXPECT_TRUE(seen.empty()) << "posted messages are queued, not called at once";
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 5u);
    // For i = 3 the message carries w = 3 and l = 30.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seen[i], (Seen {WM_USER + 1, i, 10 * i}));
    EXPECT_TRUE(onUiThread);
}

TEST(WindowMessages, ReplacedProcedurePassesOnAndIsRestored)
{
    app();
    QObject owner;
    std::vector<std::string> log;
    HWND h = CreateMessageWindow(&owner, [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        log.push_back("old " + std::to_string(m));
        return 7;
    });
    // Declared on its own because the new procedure captures it by reference; it is filled before
    // the first message is sent.
    WNDPROC old;
    old = SetWindowProc(h, [&](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) {
            log.push_back("new");
            return 1;
        }
        return CallWindowProc(old, hw, m, w, l);
    });
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 1);
    EXPECT_EQ(SendMessage(h, 5, 0, 0), 7);
    SetWindowProc(h, old);
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 7);
    // WM_USER is 1024. The first send stops at the new procedure, 5 is passed on, and the last
    // goes straight to the restored one.
    EXPECT_EQ(log, (std::vector<std::string> {"new", "old 5", "old 1024"}));
}

TEST(WindowMessages, DeadWindowRefusesPosts)
{
    app();
    // Declared outside the block so that the handle outlives its owner.
    HWND h;
    {
        QObject owner;
        h = CreateMessageWindow(&owner, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        EXPECT_TRUE(IsWindow(h));
    }
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_FALSE(SetWindowProc(h, {}));
}

}  // namespace
