#pragma once
// A camera control for tests: it records every call in order and answers
// from a script, and FakeCameraControls installs sixteen of them as cam(k)
// and one as camTemp() for the life of a test.
//
// The log names each call as the member table does:
//   "Play"                       a method or a get without arguments
//   "GetConfigString(SysName)"   a method or a get with arguments
//   "ServerAddress=10.0.0.1"     a property put
// What a method or a get answers, in this order: a handler set with On();
// answers queued with Answer() (used in turn, the last one repeats); the
// value the property was last put to; empty (0, "").

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/program/Cameras.h"
#include "platform/camera/Gif89a.h"
#include "platform/com/com.h"

namespace kestrum::testing {

class FakeGif89a final : public IDispatch {
public:
    // Answers a method or a get; arguments in call order, by-reference ones
    // may be written.
    using Handler = std::function<kcom::Variant(std::vector<VARIANT*>& args)>;

    FakeGif89a() = default;
    FakeGif89a(const FakeGif89a&) = delete;
    FakeGif89a& operator=(const FakeGif89a&) = delete;

    // The typed wrapper over this control.
    kcam::Gif89a& Cam() { return cam_; }

    // Scripting. Member names as in the member table (any case).
    void Answer(std::string_view member, std::initializer_list<kcom::Variant> answers);
    void Answer(std::string_view member, const kcom::Variant& answer) { Answer(member, {answer}); }
    void On(std::string_view member, Handler handler);
    // Every later call of the member fails with this description.
    void Fail(std::string_view member, const std::string& description);
    void Forget(std::string_view member);  // drops answers, handler and failure

    // What happened.
    const std::vector<std::string>& Calls() const { return calls_; }
    // Calls of the member (puts included), in order.
    std::vector<std::string> CallsOf(std::string_view member) const;
    int Count(std::string_view member) const;
    // The value last put, as text ("" when never put).
    std::string Value(std::string_view member) const;
    void ClearCalls() { calls_.clear(); }
    // Also log every call here, prefixed ("cam(3).Play").
    void Share(std::vector<std::string>* log, std::string prefix);
    // Sees every call: the member's name, whether it is a put, and the value
    // put ("" otherwise).
    using Watcher =
        std::function<void(const std::string& member, bool put, const std::string& value)>;
    void Watch(Watcher watcher) { watcher_ = std::move(watcher); }

    // IUnknown: references do not own the fake.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // IDispatch
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* excepInfo, UINT* argErr) override;

private:
    struct Script {
        std::deque<kcom::Variant> answers;
        Handler handler;
        std::string failure;
        bool fails = false;
        kcom::Variant value;  // last put
        bool put = false;
    };
    Script& ScriptOf(std::string_view member);
    const Script* FindScript(std::string_view member) const;
    void Log(std::string entry);

    std::map<std::string, Script, std::less<>> scripts_;
    std::vector<std::string> calls_;
    std::vector<std::string>* shared_ = nullptr;
    Watcher watcher_;
    std::string prefix_;
    kcam::Gif89a cam_ {this};
};

// cam(0..15) and camTemp() as fakes, installed while this lives. Every call
// of any of them also lands in Log() as "cam(k).Member..." or "camTemp.Member...".
class FakeCameraControls : public ICameraControls {
public:
    FakeCameraControls();
    ~FakeCameraControls() override;
    FakeCameraControls(const FakeCameraControls&) = delete;
    FakeCameraControls& operator=(const FakeCameraControls&) = delete;

    FakeGif89a& Fake(int k) { return fakes_.at(static_cast<std::size_t>(k)); }
    FakeGif89a& Temp() { return temp_; }
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

    kcam::Gif89a& cam(int k) override { return Fake(k).Cam(); }
    kcam::Gif89a& camTemp() override { return temp_.Cam(); }

private:
    std::array<FakeGif89a, 16> fakes_;
    FakeGif89a temp_;
    std::vector<std::string> log_;
    ICameraControls* previous_;
};

}  // namespace kestrum::testing
