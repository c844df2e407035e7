/*
 * Puts sixteen camera controls behind the ILiveControl port. An adapter forwards a call to the
 * control that its function returns, and Guarded turns a standard exception into a run-time error,
 * which PassOver in the recording code can then handle. cam gives out the adapters by index. The
 * adapters keep no state of their own beyond that function.
 */
#include "app/recording/Gif89aLiveControls.h"

#include "platform/runtime/RuntimeError.h"

namespace kestrum::recording {
namespace {

// Automation error: a call that the control refused.
constexpr long kErrControl = 440;

// A run-time error passes unchanged and keeps its own number, so its handler has to stand before
// the general one. Other standard exceptions become error 440 with their text kept. The return
// type follows the call, so one template serves both getters and setters without a result.
template <class F>
auto Guarded(F&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const rt::RuntimeError&) {
        throw;
    } catch (const std::exception& e) {
        throw rt::RuntimeError(kErrControl, e.what(), "GIF89LibCtl.Gif89a");
    }
}

class Gif89aLiveControl final : public ILiveControl {
public:
    // Keeps the function rather than a reference to the control, so the control is looked up
    // afresh at every call.
    explicit Gif89aLiveControl(std::function<kcam::Gif89a&()> control) : c_(std::move(control)) { }

    std::int32_t PlayState() override
    {
        // The lookup c_() runs inside the guard as well, so a control that cannot be supplied is
        // reported like a failing call. The other methods keep to this pattern.
        return Guarded([&] { return c_().PlayState(); });
    }
    bool IsRecording() override
    {
        return Guarded([&] { return c_().IsRecording(); });
    }
    std::int32_t AVIFileBytes() override
    {
        return Guarded([&] { return c_().AVIFileBytes(); });
    }
    std::string AVIFileName() override
    {
        // The lambda returns by value, so the caller gets its own string, not a reference into the
        // control.
        return Guarded([&] { return c_().AVIFileName(); });
    }
    void SetAVIFileName(const std::string& path) override
    {
        Guarded([&] { c_().AVIFileName(path); });
    }
    void CaptureVideoStart() override
    {
        Guarded([&] { c_().CaptureVideoStart(); });
    }
    void CaptureVideoStop() override
    {
        Guarded([&] { c_().CaptureVideoStop(); });
    }
    void Play() override
    {
        Guarded([&] { c_().Play(); });
    }
    void Stop() override
    {
        Guarded([&] { c_().Stop(); });
    }
    void SetLoginUserName(const std::string& user) override
    {
        Guarded([&] { c_().LoginUserName(user); });
    }
    void SetLoginStoredPassword(const std::string& stored) override
    {
        Guarded([&] { c_().LoginStoredPassword(stored); });
    }
    void SetNotifyID(std::int32_t id) override
    {
        Guarded([&] { c_().NotifyID(id); });
    }
    std::string EMailImageFile() override
    {
        return Guarded([&] { return c_().EMailImageFile(); });
    }
    void SetEMailImageFile(const std::string& path) override
    {
        Guarded([&] { c_().EMailImageFile(path); });
    }
    void CaptureFrame(const std::string& path) override
    {
        Guarded([&] { c_().CaptureFrame(path); });
    }
    std::int32_t TriggerOutput(int output) override
    {
        // Output 1 means the first trigger and any other number the second; the number is not
        // checked.
        return Guarded([&] { return output == 1 ? c_().Trigger1Output() : c_().Trigger2Output(); });
    }
    void SetTriggerOutput(int output, std::int32_t on) override
    {
        Guarded([&] { output == 1 ? c_().Trigger1Output(on) : c_().Trigger2Output(on); });
    }

private:
    std::function<kcam::Gif89a&()> c_;
};

}  // namespace

Gif89aLiveControls::Gif89aLiveControls(std::function<kcam::Gif89a&(int)> control)
    : control_(std::move(control))
{
    // The lambdas capture k by value, as the loop variable is gone when they run, and this by
    // pointer. That pointer stays valid because the class can be neither copied nor moved: it
    // holds unique_ptr members and declares its destructor.
    for (int k = 0; k < 16; ++k)
        adapters_[static_cast<std::size_t>(k)] = std::make_unique<Gif89aLiveControl>(
            [this, k]() -> kcam::Gif89a& { return control_(k); });
}

Gif89aLiveControls::~Gif89aLiveControls() = default;

// Accepts 0 to 15 and raises the subscript error otherwise, for example for 16. The adapter still
// belongs to this object, so the reference must not outlive it.
ILiveControl& Gif89aLiveControls::cam(int ctrlIndex)
{
    if (ctrlIndex < 0 || ctrlIndex > 15)
        rt::Raise(rt::kErrSubscript);
    return *adapters_[static_cast<std::size_t>(ctrlIndex)];
}

}  // namespace kestrum::recording
