#include "platform/camera/Gif89aControl.h"

#include "platform/camera/DispValue.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kcam {

namespace {

// The longest a DataRate read waits for a stream that is still being set up.
constexpr auto kAnswerWait = std::chrono::milliseconds(1500);

// Writes an out argument passed by reference.
bool SetOut(VARIANT* arg, long long n)
{
    if (!arg)
        return false;
    if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal) {
        VariantClear(arg->pvarVal);
        arg->pvarVal->vt = VT_I2;
        arg->pvarVal->iVal = static_cast<SHORT>(n);
        return true;
    }
    switch (arg->vt) {
    case VT_I2 | VT_BYREF:
        *arg->piVal = static_cast<SHORT>(n);
        return true;
    case VT_I4 | VT_BYREF:
        *arg->plVal = static_cast<LONG>(n);
        return true;
    default:
        return false;
    }
}

bool SetOut(VARIANT* arg, const std::string& text)
{
    if (!arg)
        return false;
    if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal) {
        VariantClear(arg->pvarVal);
        arg->pvarVal->vt = VT_BSTR;
        arg->pvarVal->bstrVal = kcom::ToBstr(text);
        return true;
    }
    if (arg->vt == (VT_BSTR | VT_BYREF)) {
        SysFreeString(*arg->pbstrVal);
        *arg->pbstrVal = kcom::ToBstr(text);
        return true;
    }
    return false;
}

void Result(VARIANT* r, SHORT v)
{
    if (!r)
        return;
    r->vt = VT_I2;
    r->iVal = v;
}
void ResultLong(VARIANT* r, long long v)
{
    if (!r)
        return;
    r->vt = VT_I4;
    r->lVal = static_cast<LONG>(v);
}
void ResultText(VARIANT* r, const std::string& s)
{
    if (!r)
        return;
    r->vt = VT_BSTR;
    r->bstrVal = kcom::ToBstr(s);
}
SHORT Flag(bool ok)
{
    return ok ? -1 : 0;
}

// {9C1C4D2A-4B7E-4E55-8A1F-3D5C2B6E0F41}: the interface the errors are raised on.
constexpr GUID kIidGif89a = {
    0x9c1c4d2a, 0x4b7e, 0x4e55, {0x8a, 0x1f, 0x3d, 0x5c, 0x2b, 0x6e, 0x0f, 0x41}};

}  // namespace

Gif89aControl::Gif89aControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    signalTimer_ = new QTimer(this);
    signalTimer_->setInterval(500);
    connect(signalTimer_, &QTimer::timeout, this, &Gif89aControl::CheckSignal);
    // The engine speaks on the receiver's thread; NotifyWindow and NotifyID
    // belong to this one. Files are written before the notice is queued.
    recorder_ =
        std::make_unique<kestrum::recording::RecordingEngine>([this](int offset, long lParam) {
            QMetaObject::invokeMethod(
                this, [this, offset, lParam] { Notify(offset, lParam); }, Qt::QueuedConnection);
        });
    recorder_->setBeep([this] {
        QMetaObject::invokeMethod(
            this, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
}

Gif89aControl::~Gif89aControl()
{
    Stop();
}

HRESULT Gif89aControl::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Gif89aControl::AddRef()
{
    return ++refs_;
}
ULONG Gif89aControl::Release()
{
    return refs_ > 0 ? --refs_ : 0;
}

HRESULT Gif89aControl::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT Gif89aControl::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT Gif89aControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        const QString name = QString::fromStdString(kcom::ToUtf8(std::u16string_view(names[i])));
        if (i == 0) {
            for (const auto& m : Gif89aMembers())
                if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
                    ids[0] = m.id;
        }
        if (ids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT Gif89aControl::Error(std::string_view text)
{
    return kcom::SetError(kIidGif89a, "GIF89LibCtl.Gif89a", text);
}

HRESULT Gif89aControl::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
    VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    if (argErr)
        *argErr = 0;
    if (result)
        VariantInit(result);
    const MemberInfo* info = FindMember(member);
    if (!info)
        return DISP_E_MEMBERNOTFOUND;
    const bool call = (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0 &&
        (info->kinds & (KindM | KindG)) != 0;
    const bool put = ((flags & DISPATCH_PROPERTYPUT) && (info->kinds & KindP)) ||
        ((flags & DISPATCH_PROPERTYPUTREF) && (info->kinds & KindRef));
    const bool get = (flags & DISPATCH_PROPERTYGET) && (info->kinds & KindG);
    if (!call && !put && !get)
        return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none {nullptr, nullptr, 0, 0};
    HRESULT hr = Dispatch(
        member, put ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD, params ? params : &none, result);
    if (hr == DISP_E_EXCEPTION)
        kcom::FillExcepInfo(excepInfo, hr);
    return hr;
}

const ServerInfo* Gif89aControl::SelectedInfo() const
{
    if (infoIndex_ == -1)
        return client_.Probed() ? &*client_.Probed() : nullptr;
    if (infoIndex_ >= 0 && infoIndex_ < static_cast<int>(client_.Found().size()))
        return &client_.Found()[static_cast<std::size_t>(infoIndex_)];
    return nullptr;
}

HRESULT Gif89aControl::Dispatch(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    const bool put = flags == DISPATCH_PROPERTYPUT;
    auto arg = [&](UINT i) { return kcom::DispArg(params, i); };
    // The value of a property put: the named argument, else the only one.
    const VARIANT* value =
        put ? kcom::DispArg(params, static_cast<UINT>(DISPID_PROPERTYPUT)) : nullptr;
    if (put && !value)
        value = arg(0);
    if (put && !value)
        return DISP_E_PARAMNOTFOUND;
    long long n = 0;
    std::string text;
    auto putLong = [&](int& field) -> HRESULT {
        if (!ToLong(value, &n))
            return DISP_E_TYPEMISMATCH;
        field = static_cast<int>(n);
        return S_OK;
    };
    auto putText = [&](std::string& field) -> HRESULT {
        if (!ToText(value, &text))
            return DISP_E_TYPEMISMATCH;
        field = text;
        return S_OK;
    };
    auto info = SelectedInfo();

    switch (member) {
    // ---- connection
    case DISPID_ServerAddress:
        if (!ToText(value, &text))
            return DISP_E_TYPEMISMATCH;
        client_.SetServerAddress(text);
        return S_OK;
    case DISPID_ServerMACAddress:
        if (!ToText(value, &text))
            return DISP_E_TYPEMISMATCH;
        client_.SetServerMacAddress(text);
        return S_OK;
    case DISPID_UseProxy:
        if (put) {
            if (!ToLong(value, &n))
                return DISP_E_TYPEMISMATCH;
            useProxy_ = static_cast<SHORT>(n);
            client_.SetUseProxy(n != 0);
            return S_OK;
        }
        Result(result, static_cast<SHORT>(useProxy_));
        return S_OK;
    case DISPID_ProxyServer:
        if (!ToText(value, &text))
            return DISP_E_TYPEMISMATCH;
        client_.SetProxyServer(text);
        return S_OK;
    case DISPID_ProxyServerPort:
        if (!ToLong(value, &n))
            return DISP_E_TYPEMISMATCH;
        client_.SetProxyServerPort(static_cast<int>(n));
        return S_OK;
    case DISPID_ConnectMode:
        return putLong(connectMode_);
    case DISPID_ConnectStatus:
        if (put) {
            if (!ToLong(value, &n))
                return DISP_E_TYPEMISMATCH;
            client_.SetConnectStatus(static_cast<int>(n));
            return S_OK;
        }
        ResultLong(result, client_.ConnectStatus());
        return S_OK;
    case DISPID_CheckConnection:
        Result(result, Flag(client_.CheckConnection()));
        return S_OK;
    case DISPID_ProbeServer:
        Result(result, Flag(client_.Probe()));
        return S_OK;

    // ---- login
    case DISPID_LoginMode:
        return putLong(loginMode_);
    case DISPID_LoginUserName:
        if (!ToText(value, &text))
            return DISP_E_TYPEMISMATCH;
        client_.SetUserName(text);
        return S_OK;
    case DISPID_LoginPlainPassword:
        if (!ToText(value, &text))
            return DISP_E_TYPEMISMATCH;
        client_.SetPlainPassword(text);
        return S_OK;
    case DISPID_LoginStoredPassword:
        if (put) {
            if (!ToText(value, &text))
                return DISP_E_TYPEMISMATCH;
            client_.SetStoredPassword(text);
            return S_OK;
        }
        ResultText(result, client_.StoredPassword());
        return S_OK;
    case DISPID_AccessLevel:
        Result(result, static_cast<SHORT>(client_.AccessLevel()));
        return S_OK;
    case DISPID_MACAccessLevel:
        Result(result, static_cast<SHORT>(client_.MacAccessLevel()));
        return S_OK;
    case DISPID_VerifyLogin: {
        std::string user, password;
        if (!ToText(arg(0), &user) || !ToText(arg(1), &password))
            return DISP_E_TYPEMISMATCH;
        Result(result, static_cast<SHORT>(client_.VerifyLogin(user, password)));
        return S_OK;
    }
    case DISPID_LoginServer:
    case DISPID_MACLogin: {
        std::string user, password;
        if (!ToText(arg(0), &user) || !ToText(arg(1), &password))
            return DISP_E_TYPEMISMATCH;
        int level = 0;
        if (member == DISPID_MACLogin) {
            level = client_.MacLogin(user, password);
        } else {
            client_.SetLogin(user, password);
            level = client_.AccessLevel();
            if (level == 3)
                client_.GetConfig();
            // The access level says 2 for a refused login too; a login answers 0 then.
            if (level == 2 && client_.CheckConnection() == false)
                level = 0;
        }
        Result(result, static_cast<SHORT>(level));
        return S_OK;
    }

    // ---- view
    case DISPID_Play:
        Play();
        return S_OK;
    case DISPID_Stop:
        Stop();
        return S_OK;
    case DISPID_PlayState:
        Result(result, static_cast<SHORT>(recorder_->isRecording() ? 2 : (receiver_ ? 1 : 0)));
        return S_OK;
    case DISPID_DataRate:
        // Play does not wait for the camera: read right after it, the rate
        // waits for the server's answer to the stream (a few milliseconds on
        // a LAN), so that it tells a camera that streams from one that does not.
        if (receiver_ && !client_.Host().empty() && client_.ImagePort() > 0)
            receiver_->WaitAccepted(kAnswerWait);
        if (result) {
            result->vt = VT_R8;
            result->dblVal = receiver_ ? receiver_->DataRate() : 0.0;
        }
        return S_OK;
    case DISPID_Rotation:
        if (put) {
            HRESULT hr = putLong(rotation_);
            UpdateViewSize();
            update();
            return hr;
        }
        ResultLong(result, rotation_);
        return S_OK;
    case DISPID_Mirror:
        if (put) {
            HRESULT hr = putLong(mirror_);
            update();
            return hr;
        }
        ResultLong(result, mirror_);
        return S_OK;
    case DISPID_ViewWidth: {
        HRESULT hr = putLong(viewWidth_);
        UpdateViewSize();
        return hr;
    }
    case DISPID_ViewHeight: {
        HRESULT hr = putLong(viewHeight_);
        UpdateViewSize();
        return hr;
    }

    // ---- settings
    case DISPID_GetConfig:
        Result(result, Flag(client_.GetConfig()));
        return S_OK;
    case DISPID_GetConfigInt:
    case DISPID_GetConfigString: {
        if (!ToText(arg(0), &text))
            return DISP_E_TYPEMISMATCH;
        // Without a configuration there is nothing to read: the caller that did
        // not check GetConfig gets an empty value. A key the server lacks is an error.
        if (!client_.HasConfig() && text != "TriggerIndex" && text != "TriggerOutputTimeIndex") {
            if (member == DISPID_GetConfigString)
                ResultText(result, "");
            else
                ResultLong(result, 0);
            return S_OK;
        }
        auto v = client_.ConfigValue(text);
        if (!v)
            return Error("The server has no configuration key " + text);
        if (member == DISPID_GetConfigString) {
            ResultText(result,
                v->isString() ? v->toString().toStdString() : std::to_string(v->toInteger()));
            return S_OK;
        }
        if (v->isString()) {
            bool ok = false;
            const long long i = v->toString().trimmed().toLongLong(&ok);
            if (!ok || i < std::numeric_limits<LONG>::min() || i > std::numeric_limits<LONG>::max())
                return Error("The configuration key " + text + " holds no number");
            ResultLong(result, i);
        } else {
            ResultLong(result, v->toInteger());
        }
        return S_OK;
    }
    case DISPID_SetConfigValue: {
        if (!ToText(arg(0), &text))
            return DISP_E_TYPEMISMATCH;
        const VARIANT* raw = arg(1);
        if (!raw)
            return DISP_E_PARAMNOTFOUND;
        auto current = client_.ConfigValue(text);
        QJsonValue v;
        if (current && current->isString()) {
            std::string s;
            if (!ToText(raw, &s))
                return DISP_E_TYPEMISMATCH;
            v = QString::fromStdString(s);
        } else {
            if (!ToLong(raw, &n))
                return DISP_E_TYPEMISMATCH;
            v = static_cast<qint64>(n);
        }
        if (!client_.SetConfigValue(text, v))
            return Error(client_.LastError());
        return S_OK;
    }
    case DISPID_SetConfig: {
        long long mode = 0, mask = 0;
        if (!ToLong(arg(0), &mode) || !ToLong(arg(1), &mask))
            return DISP_E_TYPEMISMATCH;
        Result(result, Flag(client_.SetConfig(static_cast<int>(mode), static_cast<int>(mask))));
        return S_OK;
    }
    case DISPID_SetImage: {
        std::array<int, 7> values {};
        for (UINT i = 0; i < 7; ++i) {
            if (!ToLong(arg(i), &n))
                return DISP_E_TYPEMISMATCH;
            values[i] = static_cast<SHORT>(n);
        }
        Result(result, Flag(client_.SetImage(values)));
        return S_OK;
    }

    // ---- users and clock
    case DISPID_UserCount: {
        auto count = client_.UserCount();
        if (!count)
            return Error(client_.LastError());
        Result(result, static_cast<SHORT>(*count));
        return S_OK;
    }
    case DISPID_GetUser: {
        if (!ToLong(arg(0), &n))
            return DISP_E_TYPEMISMATCH;
        auto user = client_.GetUser(static_cast<int>(n));
        if (!user) {
            Result(result, 0);
            return S_OK;
        }
        SetOut(arg(1), user->name);
        SetOut(arg(2), user->password);
        SetOut(arg(3), user->rights);
        Result(result, -1);
        return S_OK;
    }
    case DISPID_AddUser: {
        UserEntry u;
        if (!ToText(arg(0), &u.name) || !ToText(arg(1), &u.password) || !ToLong(arg(2), &n))
            return DISP_E_TYPEMISMATCH;
        u.rights = static_cast<int>(n);
        Result(result, Flag(client_.AddUser(u)));
        return S_OK;
    }
    case DISPID_DeleteUser:
        if (!ToLong(arg(0), &n))
            return DISP_E_TYPEMISMATCH;
        Result(result, Flag(client_.DeleteUser(static_cast<int>(n))));
        return S_OK;
    case DISPID_GetDateTime: {
        auto clock = client_.GetDateTime();
        if (!clock) {
            Result(result, 0);
            return S_OK;
        }
        for (UINT i = 0; i < 7; ++i)
            SetOut(arg(i), (*clock)[i]);
        Result(result, -1);
        return S_OK;
    }
    case DISPID_SetDateTime: {
        ClockFields f {};
        for (UINT i = 0; i < 7; ++i) {
            if (!ToLong(arg(i), &n))
                return DISP_E_TYPEMISMATCH;
            f[i] = static_cast<int>(n);
        }
        Result(result, Flag(client_.SetDateTime(f)));
        return S_OK;
    }

    // ---- search
    case DISPID_SearchServers:
        Result(result, Flag(client_.SearchServers()));
        return S_OK;
    case DISPID_InfoCount:
        Result(result, static_cast<SHORT>(client_.Found().size()));
        return S_OK;
    case DISPID_InfoIndex:
        return putLong(infoIndex_);
    case DISPID_InfoHWVersion:
        ResultText(result, info ? info->hw : "");
        return S_OK;
    case DISPID_InfoROMVersion:
        ResultText(result, info ? info->rom : "");
        return S_OK;
    case DISPID_InfoFWVersion:
        ResultText(result, info ? info->fw : "");
        return S_OK;
    case DISPID_InfoIPAddress:
        ResultText(result, info ? info->ip : "");
        return S_OK;
    case DISPID_InfoMACAddress:
        ResultText(result, info ? info->mac : "");
        return S_OK;
    case DISPID_InfoUpTime:
        ResultLong(result, info ? info->upTime : 0);
        return S_OK;
    case DISPID_InfoServerModel:
        ResultText(result, info ? info->model : "");
        return S_OK;
    case DISPID_InfoServerName:
        ResultText(result, info ? info->name : "");
        return S_OK;
    case DISPID_InfoLocation:
        ResultText(result, info ? info->location : "");
        return S_OK;
    case DISPID_InfoServerStatus:
        Result(result, static_cast<SHORT>(info ? info->status : 0));
        return S_OK;
    case DISPID_InfoProtocol:
        ResultText(result, info ? info->protocol : "");
        return S_OK;
    case DISPID_InfoAdminID:
        ResultText(result, info ? info->admin : "");
        return S_OK;
    case DISPID_SetIPAddress: {
        std::string ip, mask, gateway;
        if (!ToText(arg(0), &ip) || !ToText(arg(1), &mask) || !ToText(arg(2), &gateway))
            return DISP_E_TYPEMISMATCH;
        Result(result, Flag(client_.SetIPAddress(ip, mask, gateway)));
        return S_OK;
    }

    // ---- trigger outputs
    case DISPID_Trigger1Output:
    case DISPID_Trigger2Output: {
        int& state = member == DISPID_Trigger1Output ? trigger1_ : trigger2_;
        if (!put) {
            ResultLong(result, state);
            return S_OK;
        }
        if (!ToLong(value, &n))
            return DISP_E_TYPEMISMATCH;
        if (!client_.SetOutput(member == DISPID_Trigger1Output ? 1 : 2, n != 0))
            return Error("The trigger output could not be switched: " + client_.LastError());
        state = n != 0 ? 1 : 0;
        return S_OK;
    }

    // ---- commands and version
    case DISPID_Reboot:
        Result(result, Flag(client_.Command("reboot")));
        return S_OK;
    case DISPID_FactoryReset:
        Result(result, Flag(client_.Command("factoryreset")));
        return S_OK;
    case DISPID_StartFirmwareUpdate:
        Result(result, Flag(client_.Command("firmware", &tftpPort_)));
        return S_OK;
    case DISPID_ControlVersion:
        ResultText(result, kControlVersion);
        return S_OK;
    case DISPID_NotifyWindow:
        return putLong(notifyWindow_);
    case DISPID_NotifyID:
        return putLong(notifyId_);
    case DISPID_NotifyOption:
        return putLong(notifyOption_);

    // ---- recording
    case DISPID_AVIFileName:
        if (put)
            return putText(aviFileName_);
        ResultText(result, aviFileName_);
        return S_OK;
    case DISPID_CaptureVideoStart:
        // Trouble opening the file arrives as WM_USER with code 3.
        Result(result, Flag(recorder_->startRecording(aviFileName_)));
        return S_OK;
    case DISPID_CaptureVideoStop:
        Result(result, Flag(recorder_->stopRecording()));
        return S_OK;
    case DISPID_IsRecording:
        if (result) {
            result->vt = VT_BOOL;
            result->boolVal = recorder_->isRecording() ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    case DISPID_AVIFileBytes:
        ResultLong(
            result, static_cast<LONG>(std::min<std::int64_t>(recorder_->bytes(), 0x7fffffff)));
        return S_OK;
    case DISPID_RecordRate:
        if (put) {
            if (!ToLong(value, &n))
                return DISP_E_TYPEMISMATCH;
            recorder_->setRecordRate(static_cast<int>(n));
            return S_OK;
        }
        ResultLong(result, recorder_->recordRate());
        return S_OK;
    case DISPID_DateStamp:
        if (put) {
            if (!ToLong(value, &n))
                return DISP_E_TYPEMISMATCH;
            recorder_->setDateStamp(static_cast<int>(n));
            return S_OK;
        }
        ResultLong(result, recorder_->dateStamp());
        return S_OK;
    case DISPID_CaptureFrame:
        if (!ToText(arg(0), &text))
            return DISP_E_TYPEMISMATCH;
        Result(result, Flag(recorder_->captureFrame(text)));
        return S_OK;
    case DISPID_MotionActions:
        if (!ToLong(value, &n))
            return DISP_E_TYPEMISMATCH;
        recorder_->setMotionActions(static_cast<int>(n));
        return S_OK;
    case DISPID_MotionLevel:
        if (!ToLong(value, &n))
            return DISP_E_TYPEMISMATCH;
        recorder_->setMotionLevel(static_cast<int>(n));
        return S_OK;
    case DISPID_EMailImageFile:
        if (put) {
            if (!ToText(value, &text))
                return DISP_E_TYPEMISMATCH;
            recorder_->setEMailImageFile(text);
            return S_OK;
        }
        ResultText(result, recorder_->eMailImageFile());
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

void Gif89aControl::SetFrameSink(FrameSink sink)
{
    std::lock_guard lock(sinkMutex_);
    sink_ = std::move(sink);
}

void Gif89aControl::Notify(int offset, long lParam)
{
    if (notifyWindow_ != 0)
        PostMessage(notifyWindow_, WM_USER + static_cast<UINT>(offset), notifyId_, lParam);
}

void Gif89aControl::Play()
{
    Stop();
    // Without a probe or a configuration the image port is not known yet.
    if (!client_.Probed() && !client_.HasConfig())
        client_.Probe();
    StreamTarget target {client_.Host(), client_.ImagePort(), client_.ProxyUrl(),
        client_.UserName(), client_.StoredPassword()};
    receiver_ = std::make_unique<MjpegReceiver>(
        std::move(target),
        [this](
            std::span<const std::uint8_t> jpeg, MjpegReceiver::Clock::time_point t, bool motion) {
            recorder_->onFrame(jpeg, t);
            FrameSink sink;
            {
                std::lock_guard lock(sinkMutex_);
                sink = sink_;
            }
            if (sink)
                sink(jpeg, t, motion);
        },
        [this, generation = ++playGeneration_](QImage picture) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, picture = std::move(picture)]() mutable {
                    if (generation != playGeneration_)
                        return;
                    picture_ = std::move(picture);
                    ++picturesShown_;
                    if (receiver_)
                        receiver_->PictureShown();
                    update();
                },
                Qt::QueuedConnection);
        });
    UpdateViewSize();
    signalTimer_->start();
}

void Gif89aControl::CheckSignal()
{
    const bool noSignal = receiver_ && !receiver_->Receiving();
    if (noSignal == noSignal_)
        return;
    noSignal_ = noSignal;
    update();
}

void Gif89aControl::Stop()
{
    ++playGeneration_;
    signalTimer_->stop();
    noSignal_ = false;
    if (receiver_)
        receiver_->Stop();
    receiver_.reset();
    if (recorder_ && recorder_->isRecording())
        recorder_->stopRecording();
    picture_ = QImage();
    update();
}

void Gif89aControl::UpdateViewSize()
{
    if (!receiver_)
        return;
    int w = viewWidth_ > 0 ? viewWidth_ : width();
    int h = viewHeight_ > 0 ? viewHeight_ : height();
    if (rotation_ % 180 != 0)
        std::swap(w, h);
    receiver_->SetViewSize(w, h);
}

void Gif89aControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateViewSize();
}

void Gif89aControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        QImage shown = mirror_ ? picture_.mirrored(true, false) : picture_;
        if (rotation_ % 360 != 0)
            shown = shown.transformed(QTransform().rotate(-rotation_));
        p.drawImage(rect(), shown);
    }
    if (!noSignal_)
        return;
    // The last picture stays, dimmed, so that an offline camera never looks live.
    p.fillRect(rect(), QColor(0, 0, 0, 160));
    QFont font = p.font();
    font.setPixelSize(std::clamp(height() / 12, 10, 28));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 210, 60));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("no signal"));
}

}  // namespace kcam
