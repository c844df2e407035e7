/*
 * Drives a camera control through late-bound IDispatch calls and turns its answers into C++
 * values. The typed methods pack their arguments into VARIANTs in declared order and all end in
 * Call, which arranges them for Invoke, throws Gif89aError on a failed result and otherwise
 * returns the answer for AsLong or AsText to convert. By-reference arguments point straight at the
 * caller's variables, while strings travel in a RefText and have to be copied back after the call.
 * The only state here is the interface pointer, so settings live in the control.
 */
#include "platform/camera/Gif89a.h"

#include "platform/camera/DispValue.h"
#include "platform/runtime/Logging.h"
#include "platform/camera/Gif89aMembers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kcam {

namespace {

long ErrorNumber(HRESULT hr)
{
    switch (hr) {
    case DISP_E_TYPEMISMATCH:
        return rt::kErrTypeMismatch;
    case E_POINTER:
    case CO_E_OBJNOTCONNECTED:
        return 91;  // object variable not set
    case DISP_E_MEMBERNOTFOUND:
        return 438;  // object doesn't support this property or method
    default:
        return static_cast<long>(hr);
    }
}

// An empty answer counts as 0, and flags, doubles and numeric text are accepted as well, so a
// getter does not depend on the exact type the control answers with.
std::int32_t AsLong(const VARIANT& v)
{
    long long n = 0;
    if (!ToLong(&v, &n))
        throw Gif89aError(DISP_E_TYPEMISMATCH, "Type mismatch");
    return static_cast<std::int32_t>(n);
}

std::string AsText(const VARIANT& v)
{
    std::string s;
    if (!ToText(&v, &s))
        throw Gif89aError(DISP_E_TYPEMISMATCH, "Type mismatch");
    return s;
}

// The VARIANT borrows p: the variable must live until the call returns, and the control may write
// through it. Nothing is owned, so nothing needs clearing.
VARIANT RefI2(std::int16_t* p)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2 | VT_BYREF;
    v.piVal = p;
    return v;
}

// As RefI2, for 32-bit variables. The type tag must match the width of the pointer, because the
// callee chooses the size of its write by the tag.
VARIANT RefI4(std::int32_t* p)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4 | VT_BYREF;
    v.plVal = p;
    return v;
}

// A string passed by reference: the BSTR lives here while the call runs.
class RefText {
public:
    explicit RefText(const std::string& text) : s_(kcom::ToBstr(text)) { }
    ~RefText() { SysFreeString(s_); }
    // A copy would free the same BSTR a second time.
    RefText(const RefText&) = delete;
    RefText& operator=(const RefText&) = delete;
    // Hands out the address of s_, so a callee may free the string and store another; the
    // destructor then frees whichever is there. The object must not go away while the VARIANT is
    // in use.
    VARIANT Arg()
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR | VT_BYREF;
        v.pbstrVal = &s_;
        return v;
    }
    // Gives the string as the callee left it, so it is of use only after the call has returned.
    std::string Text() const { return kcom::ToUtf8(s_); }

private:
    BSTR s_;
};

}  // namespace

// The raw result is kept beside the number because the mapping loses detail: E_POINTER and
// CO_E_OBJNOTCONNECTED both become 91.
Gif89aError::Gif89aError(HRESULT hr, const std::string& text)
    : rt::RuntimeError(ErrorNumber(hr), text, "GIF89LibCtl.Gif89a"), hr_(hr)
{
}

// Sends one member call and returns its answer. The arguments come in declared order and stay the
// caller's: the vector holds shallow copies that are never cleared. On failure it throws, so the
// copying back of out strings in methods such as GetUser is skipped and the caller's strings keep
// their values.
kcom::Variant Gif89a::Call(DISPID id, WORD flags, VARIANT* args, UINT count)
{
    if (!control_)
        throw Gif89aError(E_POINTER, "No camera control");
    // Invoke takes the arguments last first.
    std::vector<VARIANT> reversed(args, args + count);
    // For SetConfig, {mode, mask} becomes {mask, mode}: the first argument ends up at the highest
    // index.
    std::reverse(reversed.begin(), reversed.end());
    // The value of a property put has to be a named argument with this identifier; it is the only
    // named one.
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params {
        reversed.empty() ? nullptr : reversed.data(), put ? &named : nullptr, count, put ? 1u : 0u};
    kcom::Variant result;
    EXCEPINFO excep {};
    UINT argErr = 0;
    const HRESULT hr = control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
        put ? nullptr : result.Put(), &excep, &argErr);
    if (FAILED(hr)) {
        std::string text = excep.bstrDescription ? kcom::ToUtf8(excep.bstrDescription)
                                                 : "Camera control call failed";
        // The description has to be copied into text before the structure is cleared.
        kcom::ClearExcepInfo(&excep);
        const MemberInfo* member = FindMember(id);
        qCDebug(klog::camera) << "camera control:" << (member ? member->name : "?") << "failed,"
                              << Qt::hex << static_cast<unsigned>(hr) << Qt::dec << text.c_str();
        throw Gif89aError(hr, text);
    }
    return result;
}

// Call wants a VARIANT it may modify and value is const, so the put runs on a local copy.
void Gif89a::Put(DISPID id, const kcom::Variant& value)
{
    kcom::Variant v(value);
    Call(id, DISPATCH_PROPERTYPUT, v.Ptr(), 1);
}

std::int32_t Gif89a::GetLong(DISPID id)
{
    return AsLong(Get(id));
}
std::string Gif89a::GetText(DISPID id)
{
    return AsText(Get(id));
}

// ---- connection
void Gif89a::ServerAddress(const std::string& a)
{
    Put(DISPID_ServerAddress, kcom::Variant(a));
}
void Gif89a::ServerMACAddress(const std::string& m)
{
    Put(DISPID_ServerMACAddress, kcom::Variant(m));
}
std::int16_t Gif89a::UseProxy()
{
    return static_cast<std::int16_t>(GetLong(DISPID_UseProxy));
}
void Gif89a::UseProxy(std::int16_t on)
{
    Put(DISPID_UseProxy, kcom::Variant(on));
}
// The host goes by reference (VT_BSTR | VT_BYREF), unlike the other text properties. The VARIANT
// points into t, which therefore has to outlive the call.
void Gif89a::ProxyServer(const std::string& host)
{
    RefText t(host);
    VARIANT arg = t.Arg();
    Call(DISPID_ProxyServer, DISPATCH_PROPERTYPUT, &arg, 1);
}
void Gif89a::ProxyServerPort(std::int32_t p)
{
    Put(DISPID_ProxyServerPort, kcom::Variant(p));
}
void Gif89a::ConnectMode(std::int32_t m)
{
    Put(DISPID_ConnectMode, kcom::Variant(m));
}
std::int32_t Gif89a::ConnectStatus()
{
    return GetLong(DISPID_ConnectStatus);
}
void Gif89a::ConnectStatus(std::int32_t s)
{
    Put(DISPID_ConnectStatus, kcom::Variant(s));
}
std::int16_t Gif89a::CheckConnection()
{
    return static_cast<std::int16_t>(AsLong(Method(DISPID_CheckConnection)));
}
// Reading this property makes the control run a probe; it answers -1 or 0. Play runs one by itself
// when neither a probe nor a configuration is there yet.
std::int16_t Gif89a::ProbeServer()
{
    return static_cast<std::int16_t>(GetLong(DISPID_ProbeServer));
}

// ---- login
void Gif89a::LoginMode(std::int32_t m)
{
    Put(DISPID_LoginMode, kcom::Variant(m));
}
void Gif89a::LoginUserName(const std::string& u)
{
    Put(DISPID_LoginUserName, kcom::Variant(u));
}
void Gif89a::LoginPlainPassword(const std::string& p)
{
    Put(DISPID_LoginPlainPassword, kcom::Variant(p));
}
std::string Gif89a::LoginStoredPassword()
{
    return GetText(DISPID_LoginStoredPassword);
}
void Gif89a::LoginStoredPassword(const std::string& s)
{
    Put(DISPID_LoginStoredPassword, kcom::Variant(s));
}
std::int16_t Gif89a::AccessLevel()
{
    return static_cast<std::int16_t>(GetLong(DISPID_AccessLevel));
}
std::int16_t Gif89a::MACAccessLevel()
{
    return static_cast<std::int16_t>(GetLong(DISPID_MACAccessLevel));
}
// Both strings go by reference and are copied back, so the caller sees what the control left in
// them. The answer is the access level, or 0 for a refused login. The control keeps the new login
// even then.
std::int16_t Gif89a::LoginServer(std::string& user, std::string& password)
{
    RefText u(user), p(password);
    std::array<VARIANT, 2> args {u.Arg(), p.Arg()};
    auto r = Call(DISPID_LoginServer, DISPATCH_PROPERTYGET, args.data(), 2);
    user = u.Text();
    password = p.Text();
    return static_cast<std::int16_t>(AsLong(r));
}
std::int16_t Gif89a::MACLogin(std::string& user, std::string& password)
{
    RefText u(user), p(password);
    std::array<VARIANT, 2> args {u.Arg(), p.Arg()};
    auto r = Call(DISPID_MACLogin, DISPATCH_PROPERTYGET, args.data(), 2);
    user = u.Text();
    password = p.Text();
    return static_cast<std::int16_t>(AsLong(r));
}
// The references point at local copies and nothing is copied back, so the caller's strings cannot
// change whatever the control writes.
std::int16_t Gif89a::VerifyLogin(const std::string& user, const std::string& password)
{
    std::string u = user, p = password;
    RefText ut(u), pt(p);
    std::array<VARIANT, 2> args {ut.Arg(), pt.Arg()};
    return static_cast<std::int16_t>(
        AsLong(Call(DISPID_VerifyLogin, DISPATCH_PROPERTYGET, args.data(), 2)));
}

// ---- view
void Gif89a::Play()
{
    // Playing again starts afresh: the control first stops a running stream, and a running
    // recording with it.
    Method(DISPID_Play);
}
void Gif89a::Stop()
{
    Method(DISPID_Stop);
}
// 2 while recording, 1 while a stream has been started, 0 otherwise. 1 does not promise that
// pictures arrive.
std::int16_t Gif89a::PlayState()
{
    return static_cast<std::int16_t>(GetLong(DISPID_PlayState));
}
// A double is read directly, since AsLong would round 12.4 to 12. Right after Play the read can
// block for up to 1.5 seconds, until the server has answered the stream request.
double Gif89a::DataRate()
{
    auto v = Get(DISPID_DataRate);
    return v.vt == VT_R8 ? v.dblVal : AsLong(v);
}
std::int32_t Gif89a::Rotation()
{
    return GetLong(DISPID_Rotation);
}
void Gif89a::Rotation(std::int32_t d)
{
    Put(DISPID_Rotation, kcom::Variant(d));
}
std::int32_t Gif89a::Mirror()
{
    return GetLong(DISPID_Mirror);
}
void Gif89a::Mirror(std::int32_t on)
{
    Put(DISPID_Mirror, kcom::Variant(on));
}
// With 0 or less the control decodes for its own width.
void Gif89a::ViewWidth(std::int32_t p)
{
    Put(DISPID_ViewWidth, kcom::Variant(p));
}
void Gif89a::ViewHeight(std::int32_t p)
{
    Put(DISPID_ViewHeight, kcom::Variant(p));
}

// ---- settings
std::int16_t Gif89a::GetConfig()
{
    return static_cast<std::int16_t>(AsLong(Method(DISPID_GetConfig)));
}
// Without a configuration the control answers 0 for nearly every key instead of failing, so check
// GetConfig first to tell a real 0 from a missing one. An unknown key, or text that is no number,
// throws.
std::int32_t Gif89a::GetConfigInt(const std::string& key)
{
    kcom::Variant k(key);
    return AsLong(Call(DISPID_GetConfigInt, DISPATCH_PROPERTYGET, k.Ptr(), 1));
}
// Keys that hold a number are readable here too, as decimal text.
std::string Gif89a::GetConfigString(const std::string& key)
{
    kcom::Variant k(key);
    return AsText(Call(DISPID_GetConfigString, DISPATCH_PROPERTYGET, k.Ptr(), 1));
}
// The type the key holds at present decides how the control converts the value, text or whole
// number. A refused key or value comes back as an exception, not as an answer.
void Gif89a::SetConfigValue(const std::string& key, const VARIANT& value)
{
    std::array<kcom::Variant, 2> args {kcom::Variant(key), kcom::Variant(value)};
    std::array<VARIANT, 2> raw {args[0], args[1]};  // shallow: args keep ownership
    Call(DISPID_SetConfigValue, DISPATCH_METHOD, raw.data(), 2);
}
std::int16_t Gif89a::SetConfig(std::int32_t& mode, std::int32_t& mask)
{
    std::array<VARIANT, 2> args {RefI4(&mode), RefI4(&mask)};
    return static_cast<std::int16_t>(
        AsLong(Call(DISPID_SetConfig, DISPATCH_METHOD, args.data(), 2)));
}
// The order of the seven arguments is the contract: the control takes them by position, not by
// name.
std::int16_t Gif89a::SetImage(std::int16_t& resolution, std::int16_t& compression,
    std::int16_t& frameRate, std::int16_t& brightness, std::int16_t& contrast, std::int16_t& hue,
    std::int16_t& lightFreq)
{
    std::array<VARIANT, 7> args {RefI2(&resolution), RefI2(&compression), RefI2(&frameRate),
        RefI2(&brightness), RefI2(&contrast), RefI2(&hue), RefI2(&lightFreq)};
    return static_cast<std::int16_t>(
        AsLong(Call(DISPID_SetImage, DISPATCH_METHOD, args.data(), 7)));
}

// ---- users and clock
std::int16_t Gif89a::UserCount()
{
    // A count the control cannot get throws, so 0 is a real count.
    return static_cast<std::int16_t>(GetLong(DISPID_UserCount));
}
// index goes in; name, password and rights are filled when the answer is -1. With 0 the control
// writes none of them and they keep their values.
std::int16_t Gif89a::GetUser(
    std::int16_t& index, std::string& name, std::string& password, std::int16_t& rights)
{
    RefText n(name), p(password);
    std::array<VARIANT, 4> args {RefI2(&index), n.Arg(), p.Arg(), RefI2(&rights)};
    auto r = Call(DISPID_GetUser, DISPATCH_METHOD, args.data(), 4);
    name = n.Text();
    password = p.Text();
    return static_cast<std::int16_t>(AsLong(r));
}
std::int16_t Gif89a::AddUser(
    const std::string& name, const std::string& password, std::int16_t& rights)
{
    std::array<kcom::Variant, 2> texts {kcom::Variant(name), kcom::Variant(password)};
    // The first two entries are shallow copies: texts owns the strings and must stay alive during
    // the call.
    std::array<VARIANT, 3> args {texts[0], texts[1], RefI2(&rights)};
    return static_cast<std::int16_t>(AsLong(Call(DISPID_AddUser, DISPATCH_METHOD, args.data(), 3)));
}
std::int16_t Gif89a::DeleteUser(std::int16_t& index)
{
    VARIANT arg = RefI2(&index);
    return static_cast<std::int16_t>(AsLong(Call(DISPID_DeleteUser, DISPATCH_METHOD, &arg, 1)));
}
// The control fills the variables by position, with the weekday between month and year, and
// answers -1. With 0 they keep their values.
std::int16_t Gif89a::GetDateTime(std::int16_t& second, std::int16_t& minute, std::int16_t& hour,
    std::int16_t& day, std::int16_t& month, std::int16_t& weekday, std::int16_t& year)
{
    std::array<VARIANT, 7> args {RefI2(&second), RefI2(&minute), RefI2(&hour), RefI2(&day),
        RefI2(&month), RefI2(&weekday), RefI2(&year)};
    return static_cast<std::int16_t>(
        AsLong(Call(DISPID_GetDateTime, DISPATCH_PROPERTYGET, args.data(), 7)));
}
// Sent with the flag of a property read although it sets the clock; the control's Invoke takes the
// method and read flags alike.
std::int16_t Gif89a::SetDateTime(std::int16_t& second, std::int16_t& minute, std::int16_t& hour,
    std::int16_t& day, std::int16_t& month, std::int16_t& weekday, std::int16_t& year)
{
    std::array<VARIANT, 7> args {RefI2(&second), RefI2(&minute), RefI2(&hour), RefI2(&day),
        RefI2(&month), RefI2(&weekday), RefI2(&year)};
    return static_cast<std::int16_t>(
        AsLong(Call(DISPID_SetDateTime, DISPATCH_PROPERTYGET, args.data(), 7)));
}

// ---- search
void Gif89a::SearchServers()
{
    // The control's answer is dropped here; InfoCount tells what was found.
    Method(DISPID_SearchServers);
}
std::int16_t Gif89a::InfoCount()
{
    return static_cast<std::int16_t>(GetLong(DISPID_InfoCount));
}
// Selects the server that the other Info reads describe: 0 to InfoCount - 1 for a found one, -1
// for the probed one. Another index is not refused; the reads then give empty text or 0.
void Gif89a::InfoIndex(std::int32_t i)
{
    Put(DISPID_InfoIndex, kcom::Variant(i));
}
std::string Gif89a::InfoHWVersion()
{
    return GetText(DISPID_InfoHWVersion);
}
std::string Gif89a::InfoROMVersion()
{
    return GetText(DISPID_InfoROMVersion);
}
std::string Gif89a::InfoFWVersion()
{
    return GetText(DISPID_InfoFWVersion);
}
std::string Gif89a::InfoIPAddress()
{
    return GetText(DISPID_InfoIPAddress);
}
std::string Gif89a::InfoMACAddress()
{
    return GetText(DISPID_InfoMACAddress);
}
std::int32_t Gif89a::InfoUpTime()
{
    return GetLong(DISPID_InfoUpTime);
}
std::string Gif89a::InfoServerModel()
{
    return GetText(DISPID_InfoServerModel);
}
std::string Gif89a::InfoServerName()
{
    return GetText(DISPID_InfoServerName);
}
std::string Gif89a::InfoLocation()
{
    return GetText(DISPID_InfoLocation);
}
std::int16_t Gif89a::InfoServerStatus()
{
    return static_cast<std::int16_t>(GetLong(DISPID_InfoServerStatus));
}
std::string Gif89a::InfoProtocol()
{
    return GetText(DISPID_InfoProtocol);
}
std::string Gif89a::InfoAdminID()
{
    return GetText(DISPID_InfoAdminID);
}
// The strings go by reference but are not copied back, so the caller's variables stay as they
// were.
std::int16_t Gif89a::SetIPAddress(std::string& ip, std::string& mask, std::string& gateway)
{
    RefText i(ip), m(mask), g(gateway);
    std::array<VARIANT, 3> args {i.Arg(), m.Arg(), g.Arg()};
    return static_cast<std::int16_t>(
        AsLong(Call(DISPID_SetIPAddress, DISPATCH_PROPERTYGET, args.data(), 3)));
}

// ---- recording
std::string Gif89a::AVIFileName()
{
    return GetText(DISPID_AVIFileName);
}
// Has to be set before CaptureVideoStart, which hands the name to the recorder.
void Gif89a::AVIFileName(const std::string& p)
{
    Put(DISPID_AVIFileName, kcom::Variant(p));
}
void Gif89a::CaptureVideoStart()
{
    Method(DISPID_CaptureVideoStart);
}
void Gif89a::CaptureVideoStop()
{
    Method(DISPID_CaptureVideoStop);
}
// The control answers a VT_BOOL, which AsLong reads as -1 for true, hence the test against 0.
bool Gif89a::IsRecording()
{
    return GetLong(DISPID_IsRecording) != 0;
}
// Stays at 2147483647 for larger files.
std::int32_t Gif89a::AVIFileBytes()
{
    return GetLong(DISPID_AVIFileBytes);
}
std::int32_t Gif89a::RecordRate()
{
    return GetLong(DISPID_RecordRate);
}
void Gif89a::RecordRate(std::int32_t r)
{
    Put(DISPID_RecordRate, kcom::Variant(r));
}
std::int32_t Gif89a::DateStamp()
{
    return GetLong(DISPID_DateStamp);
}
void Gif89a::DateStamp(std::int32_t m)
{
    Put(DISPID_DateStamp, kcom::Variant(m));
}
void Gif89a::CaptureFrame(const std::string& path)
{
    kcom::Variant p(path);
    Call(DISPID_CaptureFrame, DISPATCH_METHOD, p.Ptr(), 1);
}

// ---- motion and outputs
void Gif89a::MotionActions(std::int32_t a)
{
    Put(DISPID_MotionActions, kcom::Variant(a));
}
void Gif89a::MotionLevel(std::int32_t l)
{
    Put(DISPID_MotionLevel, kcom::Variant(l));
}
std::string Gif89a::EMailImageFile()
{
    return GetText(DISPID_EMailImageFile);
}
void Gif89a::EMailImageFile(const std::string& p)
{
    Put(DISPID_EMailImageFile, kcom::Variant(p));
}
std::int32_t Gif89a::Trigger1Output()
{
    return GetLong(DISPID_Trigger1Output);
}
// Throws when the output could not be switched. The read gives the state the control remembers
// from the last successful write; it does not ask the server.
void Gif89a::Trigger1Output(std::int32_t on)
{
    Put(DISPID_Trigger1Output, kcom::Variant(on));
}
std::int32_t Gif89a::Trigger2Output()
{
    return GetLong(DISPID_Trigger2Output);
}
void Gif89a::Trigger2Output(std::int32_t on)
{
    Put(DISPID_Trigger2Output, kcom::Variant(on));
}

// ---- other
void Gif89a::NotifyWindow(std::int32_t h)
{
    // 0 turns the notices off. Otherwise they arrive at this window as posted messages with
    // NotifyID as their wParam.
    Put(DISPID_NotifyWindow, kcom::Variant(h));
}
void Gif89a::NotifyID(std::int32_t i)
{
    Put(DISPID_NotifyID, kcom::Variant(i));
}
void Gif89a::NotifyOption(std::int32_t o)
{
    Put(DISPID_NotifyOption, kcom::Variant(o));
}
std::int16_t Gif89a::Reboot()
{
    return static_cast<std::int16_t>(AsLong(Method(DISPID_Reboot)));
}
std::int16_t Gif89a::FactoryReset()
{
    return static_cast<std::int16_t>(AsLong(Method(DISPID_FactoryReset)));
}
// Reading this property issues the command, so it must not be read just to look at a state.
std::int16_t Gif89a::StartFirmwareUpdate()
{
    return static_cast<std::int16_t>(GetLong(DISPID_StartFirmwareUpdate));
}
std::string Gif89a::ControlVersion()
{
    return GetText(DISPID_ControlVersion);
}

}  // namespace kcam
