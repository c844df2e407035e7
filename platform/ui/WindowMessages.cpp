/*
 * Keeps a mutex-guarded table of handles, each with an owner, a replaceable procedure and a pump
 * object. PostMessage queues an event to the pump, which looks the procedure up through
 * SendMessage on delivery, so a message meets the procedure installed by then, not the one at
 * posting. The lock covers table access and queuing, but is not held while a procedure runs.
 */
#include "platform/ui/WindowMessages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <map>
#include <mutex>

namespace {

struct WindowEntry {
    QPointer<QObject> owner;
    WNDPROC proc;
};

std::mutex g_mutex;
std::map<HWND, WindowEntry> g_windows;
// Counts up from 256; a released handle is not handed out again.
HWND g_nextHandle = 0x100;

class PostedMessageEvent final : public QEvent {
public:
    static QEvent::Type type()
    {
        static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
    PostedMessageEvent(HWND h, UINT m, WPARAM w, LPARAM l)
        : QEvent(type()), hwnd(h), msg(m), wParam(w), lParam(l)
    {
    }
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Receives the posted events on the owner's thread and hands them on.
class MessagePump final : public QObject {
public:
    explicit MessagePump(QObject* owner) : QObject(owner) { }
    bool event(QEvent* e) override
    {
        if (e->type() == PostedMessageEvent::type()) {
            auto* m = static_cast<PostedMessageEvent*>(e);
            SendMessage(m->hwnd, m->msg, m->wParam, m->lParam);
            return true;
        }
        return QObject::event(e);
    }
};

std::map<HWND, MessagePump*> g_pumps;

}  // namespace

HWND CreateMessageWindow(QObject* owner, WNDPROC defaultProc)
{
    auto* pump = new MessagePump(owner);
    std::lock_guard lock(g_mutex);
    const HWND h = g_nextHandle++;
    g_windows[h] = WindowEntry {owner, std::move(defaultProc)};
    g_pumps[h] = pump;
    // destroyed is emitted before the owner's children are deleted, so the table drops the pump
    // while it still exists. After DestroyMessageWindow the erasures simply find nothing.
    QObject::connect(owner, &QObject::destroyed, [h] {
        std::lock_guard inner(g_mutex);
        g_windows.erase(h);
        g_pumps.erase(h);
    });
    return h;
}

void DestroyMessageWindow(HWND hwnd)
{
    MessagePump* pump = nullptr;
    {
        std::lock_guard lock(g_mutex);
        g_windows.erase(hwnd);
        auto it = g_pumps.find(hwnd);
        if (it != g_pumps.end()) {
            pump = it->second;
            g_pumps.erase(it);
        }
    }
    // Messages queued before the deletion still reach the pump, but find no procedure and yield 0.
    if (pump)
        pump->deleteLater();
}

bool IsWindow(HWND hwnd)
{
    std::lock_guard lock(g_mutex);
    return g_windows.count(hwnd) != 0;
}

QObject* WindowOwner(HWND hwnd)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    return it == g_windows.end() ? nullptr : it->second.owner.data();
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Held across postEvent so that the pump cannot be removed and deleted between lookup and
    // queuing.
    std::lock_guard lock(g_mutex);
    auto it = g_pumps.find(hwnd);
    if (it == g_pumps.end())
        return false;
    QCoreApplication::postEvent(it->second, new PostedMessageEvent(hwnd, msg, wParam, lParam));
    return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Works on a copy with the lock already released, so the procedure may itself post, install
    // another procedure or destroy its window without deadlocking on the non-recursive mutex.
    WNDPROC proc = GetWindowProc(hwnd);
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    if (it == g_windows.end())
        return {};
    std::swap(it->second.proc, proc);
    return proc;
}

WNDPROC GetWindowProc(HWND hwnd)
{
    std::lock_guard lock(g_mutex);
    auto it = g_windows.find(hwnd);
    return it == g_windows.end() ? WNDPROC {} : it->second.proc;
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}
