/*
 * Turns IDispatch calls into text log entries and answers them from per-member scripts.
 * GetIDsOfNames gives the caller a member's id, and Invoke turns that id back into the member
 * table's name, the key under which the scripting methods keep their entries. Once the member and
 * any value to put are found, Invoke logs the call, tells the watcher and then fails or answers,
 * so failed calls are in the log too.
 */
#include "tests/support/FakeGif89a.h"

#include <algorithm>
#include <cctype>

#include "platform/camera/DispValue.h"
#include "platform/camera/Gif89aMembers.h"

namespace kestrum::testing {

namespace {

// Scripts are kept under the member table's spelling.
std::string Canonical(std::string_view member)
{
    // A name the table lacks is kept as written, but Invoke looks scripts up by table names, so
    // such a script is not reached.
    if (const kcam::MemberInfo* info = kcam::FindMember(member))
        return info->name;
    return std::string(member);
}

// Gives "?" for a null or unconvertible value, so that the entry still shows an argument stood
// there.
std::string Text(const VARIANT* v)
{
    std::string text;
    if (v && kcam::ToText(v, &text))
        return text;
    return "?";
}

}  // namespace

// Creates an empty script on first use; the const FindScript returns null instead and leaves the
// map alone.
FakeGif89a::Script& FakeGif89a::ScriptOf(std::string_view member)
{
    return scripts_[Canonical(member)];
}

const FakeGif89a::Script* FakeGif89a::FindScript(std::string_view member) const
{
    const auto it = scripts_.find(Canonical(member));
    return it == scripts_.end() ? nullptr : &it->second;
}

// Replaces what is left of an earlier queue rather than adding to it. A handler or failure already
// set stays and goes before these answers.
void FakeGif89a::Answer(std::string_view member, std::initializer_list<kcom::Variant> answers)
{
    Script& s = ScriptOf(member);
    s.answers.assign(answers.begin(), answers.end());
}

void FakeGif89a::On(std::string_view member, Handler handler)
{
    ScriptOf(member).handler = std::move(handler);
}

void FakeGif89a::Fail(std::string_view member, const std::string& description)
{
    Script& s = ScriptOf(member);
    s.fails = true;
    s.failure = description;
}

// The value last put stays, so a later get answers with it again.
void FakeGif89a::Forget(std::string_view member)
{
    Script& s = ScriptOf(member);
    s.answers.clear();
    s.handler = nullptr;
    s.fails = false;
}

std::vector<std::string> FakeGif89a::CallsOf(std::string_view member) const
{
    const std::string name = Canonical(member);
    std::vector<std::string> out;
    for (const std::string& call : calls_) {
        // The character after the name must end it: "Play" matches "Play" and "Play(1)" but not a
        // longer name that starts with "Play".
        if (call.compare(0, name.size(), name) == 0 &&
            (call.size() == name.size() || call[name.size()] == '(' || call[name.size()] == '='))
            out.push_back(call);
    }
    return out;
}

int FakeGif89a::Count(std::string_view member) const
{
    return static_cast<int>(CallsOf(member).size());
}

std::string FakeGif89a::Value(std::string_view member) const
{
    const Script* s = FindScript(member);
    return s && s->put ? Text(s->value.Ptr()) : std::string();
}

void FakeGif89a::Share(std::vector<std::string>* log, std::string prefix)
{
    shared_ = log;
    prefix_ = std::move(prefix);
}

void FakeGif89a::Log(std::string entry)
{
    // The shared log gets its copy first, because the entry is moved into calls_ afterwards.
    if (shared_)
        shared_->push_back(prefix_ + entry);
    calls_.push_back(std::move(entry));
}

HRESULT FakeGif89a::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // No AddRef is needed, since the count is fixed at 1 and the test owns the object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT FakeGif89a::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT FakeGif89a::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT FakeGif89a::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count == 0)
        return E_POINTER;
    const kcam::MemberInfo* info = kcam::FindMember(kcom::ToUtf8(std::u16string_view(names[0])));
    ids[0] = info ? info->id : DISPID_UNKNOWN;
    return info ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT FakeGif89a::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
    VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    if (argErr)
        *argErr = 0;
    const kcam::MemberInfo* info = kcam::FindMember(member);
    if (!info)
        return DISP_E_MEMBERNOTFOUND;
    Script& s = scripts_[info->name];
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;

    std::vector<VARIANT*> args;
    // cArgs includes the named arguments. A plain put has cArgs 1 and cNamedArgs 1, so 0
    // positional ones; its value is fetched by DISPID_PROPERTYPUT below.
    const UINT positional = params ? params->cArgs - params->cNamedArgs : 0;
    for (UINT i = 0; i < positional; ++i)
        args.push_back(kcom::DispArg(params, i));

    if (put) {
        VARIANT* value = kcom::DispArg(params, static_cast<UINT>(DISPID_PROPERTYPUT));
        if (!value)
            return DISP_E_PARAMNOTFOUND;
        Log(std::string(info->name) + "=" + Text(value));
        if (watcher_)
            watcher_(info->name, true, Text(value));
        // A failing put returns before the store, so Value() and later gets keep the earlier
        // value.
        if (s.fails) {
            kcom::SetError(IID_NULL, "FakeGif89a", s.failure);
            kcom::FillExcepInfo(excepInfo, DISP_E_EXCEPTION);
            return DISP_E_EXCEPTION;
        }
        s.value.Clear();
        VariantCopyInd(s.value.Ptr(), value);  // the value, not a reference the caller frees
        s.put = true;
        return S_OK;
    }

    std::string entry = info->name;
    if (!args.empty()) {
        entry += "(";
        for (std::size_t i = 0; i < args.size(); ++i)
            entry += (i ? "," : "") + Text(args[i]);
        entry += ")";
    }
    // Logged before the handler runs, so by-reference arguments appear as the caller passed them,
    // not as the handler leaves them.
    Log(std::move(entry));
    // The watcher runs before the script is read, so a Fail or Answer it makes for this member
    // already applies to this call.
    if (watcher_)
        watcher_(info->name, false, {});
    if (s.fails) {
        kcom::SetError(IID_NULL, "FakeGif89a", s.failure);
        kcom::FillExcepInfo(excepInfo, DISP_E_EXCEPTION);
        return DISP_E_EXCEPTION;
    }
    kcom::Variant answer;
    if (s.handler)
        answer = s.handler(args);
    else if (!s.answers.empty()) {
        // With {1, 2} queued, three calls answer 1, 2 and 2: the front is dropped only while
        // another answer follows it.
        answer = s.answers.front();
        if (s.answers.size() > 1)
            s.answers.pop_front();
    } else if (s.put)
        answer = s.value;
    // A caller that passes no result still uses up a queued answer.
    if (result)
        answer.Detach(result);
    return S_OK;
}

FakeCameraControls::FakeCameraControls()
{
    for (int k = 0; k < 16; ++k)
        Fake(k).Share(&log_, "cam(" + std::to_string(k) + ").");
    temp_.Share(&log_, "camTemp.");
    // Keeps the controls that were installed before, for the destructor to put back; nested
    // instances must therefore end in reverse order.
    previous_ = SetCameraControls(this);
}

FakeCameraControls::~FakeCameraControls()
{
    SetCameraControls(previous_);
}

}  // namespace kestrum::testing
