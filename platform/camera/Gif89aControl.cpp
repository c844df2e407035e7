/*
 * Shows a camera's MJPEG stream in a Qt widget and lets callers drive it through IDispatch. Site
 * forwards calls while the widget lives; Invoke checks how the member may be used and hands it to
 * a MemberCall, whose handlers work on the client, the recorder and the widget's fields. Play
 * creates a receiver whose callbacks feed the recorder and the frame sink and leave the newest
 * decoded picture in pending_, from where TakePicture brings it to the screen. Mutexes guard the
 * pending picture and the sink, and a generation count keeps pictures of an ended stream from
 * being shown.
 */
#include "platform/camera/Gif89aControl.h"

#include "platform/camera/DispValue.h"
#include "platform/camera/PictureDelivery.h"
#include "platform/com/Aggregation.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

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
    // An argument that is no writable reference is left alone and answered with false. GetUser and
    // GetDateTime ignore that, so a caller may pass a plain value for a field it does not need.
    if (!arg)
        return false;
    if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal) {
        // The caller's VARIANT may own a string or an object, which overwriting the type would
        // leak. Whatever it held before, it holds a VT_I2 afterwards.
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

// The text counterpart: the old string is freed and a new one takes its place, which the caller
// then owns.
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
        // In an in-out argument the callee frees the old string. SysFreeString accepts null, so an
        // unset BSTR works as well.
        SysFreeString(*arg->pbstrVal);
        *arg->pbstrVal = kcom::ToBstr(text);
        return true;
    }
    return false;
}

// A caller that wants no answer passes no result. Invoke has already initialised the VARIANT, so
// there is nothing old to free here.
void Result(VARIANT* r, SHORT v)
{
    if (!r)
        return;
    r->vt = VT_I2;
    r->iVal = v;
}
// The value is cut to 32 bits, so one that can be larger has to be limited first, as AVIFileBytes
// does.
void ResultLong(VARIANT* r, long long v)
{
    if (!r)
        return;
    r->vt = VT_I4;
    r->lVal = static_cast<LONG>(v);
}
// The new BSTR belongs to the caller, who frees it with the VARIANT.
void ResultText(VARIANT* r, const std::string& s)
{
    if (!r)
        return;
    r->vt = VT_BSTR;
    r->bstrVal = kcom::ToBstr(s);
}
// Automation's true is -1, all bits set, not 1.
SHORT Flag(bool ok)
{
    return ok ? -1 : 0;
}

// {9C1C4D2A-4B7E-4E55-8A1F-3D5C2B6E0F41}: the interface the errors are raised on.
constexpr GUID kIidGif89a = {
    0x9c1c4d2a, 0x4b7e, 0x4e55, {0x8a, 0x1f, 0x3d, 0x5c, 0x2b, 0x6e, 0x0f, 0x41}};

}  // namespace

// The control's IDispatch: counted by its references (born with one, the
// widget's), connected to the widget while the widget lives.
class Gif89aControl::Site final : public IDispatch, public kcom::AggregatableObject {
public:
    explicit Site(Gif89aControl* control) : AggregatableObject(nullptr, nullptr), control_(control)
    {
    }

    KCOM_DELEGATING_IUNKNOWN

    // The widget goes: calls from now on fail, references stay valid.
    void Disconnect() { control_ = nullptr; }

    // A count of 0 tells clients that there is no type information to ask for, which agrees with
    // GetTypeInfo refusing.
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    // This call has no place for an exception description, hence the null passed to Gone.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        if (!control_)
            return Gone(nullptr);
        return control_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
        VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override
    {
        if (!control_)
            return Gone(excepInfo);
        return control_->Invoke(member, riid, lcid, flags, params, result, excepInfo, argErr);
    }

protected:
    void* OwnInterface(REFIID iid) override
    {
        // The cast matters because the class has two bases: a void pointer has to address the
        // IDispatch part for the caller to use it as one.
        return iid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
    }

private:
    // Private, so that no outside code can delete a site or put one on the stack; its references
    // decide how long it lives.
    ~Site() override = default;

    // CO_E_OBJNOTCONNECTED is one of the results that the Gif89a wrapper turns into error 91.
    static HRESULT Gone(EXCEPINFO* excepInfo)
    {
        const HRESULT hr = kcom::SetError(
            kIidGif89a, "GIF89LibCtl.Gif89a", "The camera control is gone", CO_E_OBJNOTCONNECTED);
        kcom::FillExcepInfo(excepInfo, hr);
        return hr;
    }

    // Null once the widget is gone. The site does not own the widget.
    Gif89aControl* control_;
};

Gif89aControl::Gif89aControl(QWidget* parent) : QWidget(parent), site_(new Site(this))
{
    // paintEvent fills what it repaints with a picture or with black, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    signalTimer_ = new QTimer(this);
    // A lost or regained signal shows at the next tick, at most about half a second late.
    signalTimer_->setInterval(500);
    connect(signalTimer_, &QTimer::timeout, this, &Gif89aControl::CheckSignal);
    // The callback captures this, so the destructor has to remove it again.
    PictureDelivery::Instance().Add(this, [this](bool alone) { TakePicture(alone); });
    // The engine speaks on the receiver's thread; NotifyWindow and NotifyID
    // belong to this one. Files are written before the notice is queued.
    recorder_ =
        std::make_unique<kestrum::recording::RecordingEngine>([this](int offset, long lParam) {
            // With this as the context object, Qt drops notices still queued when the widget is
            // destroyed.
            QMetaObject::invokeMethod(
                this, [this, offset, lParam] { Notify(offset, lParam); }, Qt::QueuedConnection);
        });
    recorder_->setBeep([this] {
        QMetaObject::invokeMethod(
            this, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
}

// The order matters. The site is disconnected first, so that other holders get an error instead of
// a half-destroyed widget, and only then is the widget's own reference given up. Stop ends the
// receiver while the recorder, the sink and the mutexes that its callbacks use still exist.
Gif89aControl::~Gif89aControl()
{
    site_->Disconnect();
    site_->Release();
    Stop();
    PictureDelivery::Instance().Remove(this);
}

// The pointer is borrowed: no reference is added, so whoever keeps it beyond the widget's life
// must take one.
IDispatch* Gif89aControl::Dispatch() const
{
    return site_;
}

// Only names[0] is looked up, without regard to case. Further names would be those of parameters,
// which are not supported: they get DISPID_UNKNOWN and make the result DISP_E_UNKNOWNNAME,
// although ids[0] is still filled in.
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

// Handlers return this result; when it is DISP_E_EXCEPTION, Invoke puts the description into the
// caller's EXCEPINFO.
HRESULT Gif89aControl::Error(std::string_view text)
{
    return kcom::SetError(kIidGif89a, "GIF89LibCtl.Gif89a", text);
}

// One call of a member: its arguments, where its answer goes, and a handler
// for every row of the member table (the row's last column names it).
struct Gif89aControl::MemberCall {
    Gif89aControl& c;
    DISPID member;
    // True for a property write; handlers of members that can be read and written branch on it.
    bool put;
    // Not null: Invoke substitutes an empty list.
    DISPPARAMS* params;
    // Null when the caller wants no answer, so a handler that fills it directly has to test it.
    VARIANT* result;
    const VARIANT* value;  // the value of a put

    // Runs the handler that the member's row names.
    HRESULT Run()
    {
        // The table expands into one case per row. A row that names a missing handler does not
        // compile, and two rows with the same identifier clash as duplicate labels. The kinds
        // column is not used here, since Invoke has checked it already.
        switch (member) {
#define KCAM_HANDLER_CASE(name, id, kinds, handler)                                                \
    case DISPID_##name:                                                                            \
        return handler();
            KCAM_GIF89A_MEMBERS(KCAM_HANDLER_CASE)
#undef KCAM_HANDLER_CASE
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    // Arguments by declared position, from 0. A missing one is null, which ToLong and ToText
    // refuse, so too short a list ends as a type mismatch in the handlers that convert it.
    VARIANT* Arg(UINT i) const
    {
        return kcom::DispArg(params, i);
    }
    // The field changes only after the conversion has worked.
    HRESULT PutLong(int& field) const
    {
        long long n = 0;
        if (!ToLong(value, &n))
            return DISP_E_TYPEMISMATCH;
        field = static_cast<int>(n);
        return S_OK;
    }
    HRESULT PutText(std::string& field) const
    {
        return ToText(value, &field) ? S_OK : DISP_E_TYPEMISMATCH;
    }
    // A put whose value goes to a setter of the connection or the recorder.
    template <class Setter>
    HRESULT PutLongTo(Setter set) const
    {
        // set runs only with a converted value, so a refused one never reaches the client or the
        // recorder.
        long long n = 0;
        if (!ToLong(value, &n))
            return DISP_E_TYPEMISMATCH;
        set(n);
        return S_OK;
    }
    template <class Setter>
    HRESULT PutTextTo(Setter set) const
    {
        std::string text;
        if (!ToText(value, &text))
            return DISP_E_TYPEMISMATCH;
        set(text);
        return S_OK;
    }
    HRESULT Answer(SHORT v) const
    {
        Result(result, v);
        return S_OK;
    }
    HRESULT AnswerLong(long long v) const
    {
        ResultLong(result, v);
        return S_OK;
    }
    HRESULT AnswerText(const std::string& s) const
    {
        ResultText(result, s);
        return S_OK;
    }
    // A field of the server that InfoIndex selects; empty when none is.
    HRESULT AnswerInfo(std::string ServerInfo::*field) const
    {
        // A pointer to member names the field, so one body serves all the text properties of a
        // server.
        const ServerInfo* info = c.SelectedInfo();
        return AnswerText(info ? info->*field : "");
    }
    // A number is accepted for either one: the password 1234 passed as a number arrives as the
    // text 1234.
    bool UserAndPassword(std::string& user, std::string& password) const
    {
        return ToText(Arg(0), &user) && ToText(Arg(1), &password);
    }

    // A number the control keeps for the program without acting on it.
    HRESULT Kept()
    {
        // Values are filed under the dispatch identifier, so members that share this handler do
        // not mix.
        if (!put)
            return AnswerLong(c.kept_[member]);
        return PutLongTo([&](long long n) { c.kept_[member] = n; });
    }

    // ---- connection
    HRESULT ServerAddress()
    {
        return PutTextTo([&](const std::string& t) { c.client_.SetServerAddress(t); });
    }
    HRESULT ServerMACAddress()
    {
        return PutTextTo([&](const std::string& t) { c.client_.SetServerMacAddress(t); });
    }
    // The number is held twice: useProxy_ gives back what was written, cut to 16 bits, while the
    // client learns only on or off. Writing 1 therefore reads back as 1, not as -1.
    HRESULT UseProxy()
    {
        if (!put)
            return Answer(static_cast<SHORT>(c.useProxy_));
        return PutLongTo([&](long long n) {
            c.useProxy_ = static_cast<SHORT>(n);
            c.client_.SetUseProxy(n != 0);
        });
    }
    HRESULT ProxyServer()
    {
        return PutTextTo([&](const std::string& t) { c.client_.SetProxyServer(t); });
    }
    HRESULT ProxyServerPort()
    {
        return PutLongTo([&](long long n) { c.client_.SetProxyServerPort(static_cast<int>(n)); });
    }
    HRESULT ConnectStatus()
    {
        if (!put)
            return AnswerLong(c.client_.ConnectStatus());
        return PutLongTo([&](long long n) { c.client_.SetConnectStatus(static_cast<int>(n)); });
    }
    HRESULT CheckConnection()
    {
        return Answer(Flag(c.client_.CheckConnection()));
    }
    HRESULT ProbeServer()
    {
        return Answer(Flag(c.client_.Probe()));
    }

    // ---- login
    HRESULT LoginUserName()
    {
        return PutTextTo([&](const std::string& t) { c.client_.SetUserName(t); });
    }
    HRESULT LoginPlainPassword()
    {
        return PutTextTo([&](const std::string& t) { c.client_.SetPlainPassword(t); });
    }
    HRESULT LoginStoredPassword()
    {
        if (!put)
            return AnswerText(c.client_.StoredPassword());
        return PutTextTo([&](const std::string& t) { c.client_.SetStoredPassword(t); });
    }
    HRESULT AccessLevel()
    {
        return Answer(static_cast<SHORT>(c.client_.AccessLevel()));
    }
    HRESULT MACAccessLevel()
    {
        return Answer(static_cast<SHORT>(c.client_.MacAccessLevel()));
    }
    HRESULT VerifyLogin()
    {
        std::string user, password;
        if (!UserAndPassword(user, password))
            return DISP_E_TYPEMISMATCH;
        return Answer(static_cast<SHORT>(c.client_.VerifyLogin(user, password)));
    }
    HRESULT LoginServer()
    {
        std::string user, password;
        if (!UserAndPassword(user, password))
            return DISP_E_TYPEMISMATCH;
        // The login has to be set before the level is asked for, since AccessLevel takes no
        // credentials of its own. It stays set when the answer is 0.
        c.client_.SetLogin(user, password);
        int level = c.client_.AccessLevel();
        // An administrator's login reads the configuration at once; whether that succeeds does not
        // change the answer.
        if (level == 3)
            c.client_.GetConfig();
        // The access level says 2 for a refused login too; a login answers 0 then.
        if (level == 2 && c.client_.CheckConnection() == false)
            level = 0;
        return Answer(static_cast<SHORT>(level));
    }
    HRESULT MACLogin()
    {
        std::string user, password;
        if (!UserAndPassword(user, password))
            return DISP_E_TYPEMISMATCH;
        return Answer(static_cast<SHORT>(c.client_.MacLogin(user, password)));
    }

    // ---- view
    HRESULT Play()
    {
        c.Play();
        return S_OK;
    }
    HRESULT Stop()
    {
        c.Stop();
        return S_OK;
    }
    HRESULT PlayState()
    {
        return Answer(static_cast<SHORT>(c.recorder_->isRecording() ? 2 : (c.receiver_ ? 1 : 0)));
    }
    HRESULT DataRate()
    {
        // Play does not wait for the camera: read right after it, the rate
        // waits for the server's answer to the stream (a few milliseconds on
        // a LAN), so that it tells a camera that streams from one that does not.
        if (c.receiver_ && !c.client_.Host().empty() && c.client_.ImagePort() > 0)
            c.receiver_->WaitAccepted(kAnswerWait);
        // Answered as a double, so that fractions survive; 0 without a stream.
        if (result) {
            result->vt = VT_R8;
            result->dblVal = c.receiver_ ? c.receiver_->DataRate() : 0.0;
        }
        return S_OK;
    }
    HRESULT Rotation()
    {
        if (!put)
            return AnswerLong(c.rotation_);
        // The result is returned only after the refresh. A refused value leaves rotation_ as it
        // was, and the same layout is simply sent again.
        HRESULT hr = PutLong(c.rotation_);
        c.UpdateViewSize();
        c.update();
        return hr;
    }
    HRESULT Mirror()
    {
        if (!put)
            return AnswerLong(c.mirror_);
        HRESULT hr = PutLong(c.mirror_);
        c.UpdateViewSize();
        c.update();
        return hr;
    }
    HRESULT ViewWidth()
    {
        // This changes only the size pictures are decoded at. They are still shown at the widget's
        // size, so no repaint is asked for.
        HRESULT hr = PutLong(c.viewWidth_);
        c.UpdateViewSize();
        return hr;
    }
    HRESULT ViewHeight()
    {
        HRESULT hr = PutLong(c.viewHeight_);
        c.UpdateViewSize();
        return hr;
    }

    // ---- settings
    HRESULT GetConfig()
    {
        return Answer(Flag(c.client_.GetConfig()));
    }
    // GetConfigInt and GetConfigString.
    HRESULT ConfigValue()
    {
        std::string key;
        if (!ToText(Arg(0), &key))
            return DISP_E_TYPEMISMATCH;
        const bool asText = member == DISPID_GetConfigString;
        // Without a configuration there is nothing to read: the caller that did
        // not check GetConfig gets an empty value. A key the server lacks is an error.
        if (!c.client_.HasConfig() && key != "TriggerIndex" && key != "TriggerOutputTimeIndex")
            return asText ? AnswerText("") : AnswerLong(0);
        // The two trigger index keys come this far even without a configuration.
        auto v = c.client_.ConfigValue(key);
        if (!v)
            return c.Error("The server has no configuration key " + key);
        if (asText)
            return AnswerText(
                v->isString() ? v->toString().toStdString() : std::to_string(v->toInteger()));
        if (!v->isString())
            return AnswerLong(v->toInteger());
        bool ok = false;
        // A server may hold a number as text: 25 with blanks around it reads as 25, while a word
        // is an error. So is 3000000000, because the answer is a 32-bit VT_I4.
        const long long i = v->toString().trimmed().toLongLong(&ok);
        if (!ok || i < std::numeric_limits<LONG>::min() || i > std::numeric_limits<LONG>::max())
            return c.Error("The configuration key " + key + " holds no number");
        return AnswerLong(i);
    }
    HRESULT SetConfigValue()
    {
        std::string key;
        if (!ToText(Arg(0), &key))
            return DISP_E_TYPEMISMATCH;
        const VARIANT* raw = Arg(1);
        if (!raw)
            return DISP_E_PARAMNOTFOUND;
        // The key's present value decides the type to store: text stays text, so 5 written to a
        // text key becomes the string 5. For a number, or a key without a present value, the
        // argument must convert to a whole number.
        auto current = c.client_.ConfigValue(key);
        QJsonValue v;
        if (current && current->isString()) {
            std::string s;
            if (!ToText(raw, &s))
                return DISP_E_TYPEMISMATCH;
            v = QString::fromStdString(s);
        } else {
            long long n = 0;
            if (!ToLong(raw, &n))
                return DISP_E_TYPEMISMATCH;
            v = static_cast<qint64>(n);
        }
        // The client decides whether the key can be set; its own message becomes the description
        // of the error.
        if (!c.client_.SetConfigValue(key, v))
            return c.Error(c.client_.LastError());
        return S_OK;
    }
    HRESULT SetConfig()
    {
        long long mode = 0, mask = 0;
        if (!ToLong(Arg(0), &mode) || !ToLong(Arg(1), &mask))
            return DISP_E_TYPEMISMATCH;
        return Answer(Flag(c.client_.SetConfig(static_cast<int>(mode), static_cast<int>(mask))));
    }
    HRESULT SetImage()
    {
        // All seven are converted before the client is called, so one bad argument changes
        // nothing.
        std::array<int, 7> values {};
        for (UINT i = 0; i < 7; ++i) {
            long long n = 0;
            if (!ToLong(Arg(i), &n))
                return DISP_E_TYPEMISMATCH;
            values[i] = static_cast<SHORT>(n);
        }
        return Answer(Flag(c.client_.SetImage(values)));
    }

    // ---- users and clock
    HRESULT UserCount()
    {
        auto count = c.client_.UserCount();
        if (!count)
            return c.Error(c.client_.LastError());
        return Answer(static_cast<SHORT>(*count));
    }
    HRESULT GetUser()
    {
        long long n = 0;
        if (!ToLong(Arg(0), &n))
            return DISP_E_TYPEMISMATCH;
        auto user = c.client_.GetUser(static_cast<int>(n));
        if (!user)
            return Answer(0);
        SetOut(Arg(1), user->name);
        SetOut(Arg(2), user->password);
        SetOut(Arg(3), user->rights);
        return Answer(-1);
    }
    HRESULT AddUser()
    {
        UserEntry u;
        long long n = 0;
        if (!ToText(Arg(0), &u.name) || !ToText(Arg(1), &u.password) || !ToLong(Arg(2), &n))
            return DISP_E_TYPEMISMATCH;
        u.rights = static_cast<int>(n);
        return Answer(Flag(c.client_.AddUser(u)));
    }
    HRESULT DeleteUser()
    {
        long long n = 0;
        if (!ToLong(Arg(0), &n))
            return DISP_E_TYPEMISMATCH;
        return Answer(Flag(c.client_.DeleteUser(static_cast<int>(n))));
    }
    HRESULT GetDateTime()
    {
        auto clock = c.client_.GetDateTime();
        if (!clock)
            return Answer(0);
        // The fields of the clock are in the order of the arguments: index 0 is the second, 5 the
        // weekday, 6 the year.
        for (UINT i = 0; i < 7; ++i)
            SetOut(Arg(i), (*clock)[i]);
        return Answer(-1);
    }
    HRESULT SetDateTime()
    {
        // Filled completely before it is sent: one bad argument leaves the server's clock alone.
        ClockFields f {};
        for (UINT i = 0; i < 7; ++i) {
            long long n = 0;
            if (!ToLong(Arg(i), &n))
                return DISP_E_TYPEMISMATCH;
            f[i] = static_cast<int>(n);
        }
        return Answer(Flag(c.client_.SetDateTime(f)));
    }

    // ---- search
    HRESULT SearchServers()
    {
        return Answer(Flag(c.client_.SearchServers()));
    }
    HRESULT InfoCount()
    {
        return Answer(static_cast<SHORT>(c.client_.Found().size()));
    }
    HRESULT InfoIndex()
    {
        // The index is not checked here. SelectedInfo checks it against the current list at each
        // read, so it may be set before a search.
        return PutLong(c.infoIndex_);
    }
    HRESULT InfoHWVersion()
    {
        return AnswerInfo(&ServerInfo::hw);
    }
    HRESULT InfoROMVersion()
    {
        return AnswerInfo(&ServerInfo::rom);
    }
    HRESULT InfoFWVersion()
    {
        return AnswerInfo(&ServerInfo::fw);
    }
    HRESULT InfoIPAddress()
    {
        return AnswerInfo(&ServerInfo::ip);
    }
    HRESULT InfoMACAddress()
    {
        return AnswerInfo(&ServerInfo::mac);
    }
    HRESULT InfoServerModel()
    {
        return AnswerInfo(&ServerInfo::model);
    }
    HRESULT InfoServerName()
    {
        return AnswerInfo(&ServerInfo::name);
    }
    HRESULT InfoLocation()
    {
        return AnswerInfo(&ServerInfo::location);
    }
    HRESULT InfoProtocol()
    {
        return AnswerInfo(&ServerInfo::protocol);
    }
    HRESULT InfoAdminID()
    {
        return AnswerInfo(&ServerInfo::admin);
    }
    HRESULT InfoUpTime()
    {
        const ServerInfo* info = c.SelectedInfo();
        return AnswerLong(info ? info->upTime : 0);
    }
    HRESULT InfoServerStatus()
    {
        const ServerInfo* info = c.SelectedInfo();
        return Answer(static_cast<SHORT>(info ? info->status : 0));
    }
    HRESULT SetIPAddress()
    {
        std::string ip, mask, gateway;
        if (!ToText(Arg(0), &ip) || !ToText(Arg(1), &mask) || !ToText(Arg(2), &gateway))
            return DISP_E_TYPEMISMATCH;
        return Answer(Flag(c.client_.SetIPAddress(ip, mask, gateway)));
    }

    // ---- trigger outputs: Trigger1Output and Trigger2Output
    HRESULT TriggerOutput()
    {
        const bool first = member == DISPID_Trigger1Output;
        // A reference, so that the read and the write below work on whichever output the member
        // stands for.
        int& state = first ? c.trigger1_ : c.trigger2_;
        if (!put)
            return AnswerLong(state);
        long long n = 0;
        if (!ToLong(value, &n))
            return DISP_E_TYPEMISMATCH;
        // The server is switched first and the remembered state follows only on success, so a
        // failure leaves the old state readable.
        if (!c.client_.SetOutput(first ? 1 : 2, n != 0))
            return c.Error("The trigger output could not be switched: " + c.client_.LastError());
        // Any number but 0 switches on and reads back as 1, also the -1 of an automation True.
        state = n != 0 ? 1 : 0;
        return S_OK;
    }

    // ---- commands and version
    HRESULT Reboot()
    {
        return Answer(Flag(c.client_.Command("reboot")));
    }
    HRESULT FactoryReset()
    {
        return Answer(Flag(c.client_.Command("factoryreset")));
    }
    HRESULT StartFirmwareUpdate()
    {
        return Answer(Flag(c.client_.Command("firmware", &c.tftpPort_)));
    }
    HRESULT ControlVersion()
    {
        return AnswerText(kControlVersion);
    }
    HRESULT NotifyWindow()
    {
        return PutLong(c.notifyWindow_);
    }
    HRESULT NotifyID()
    {
        return PutLong(c.notifyId_);
    }

    // ---- recording
    HRESULT AVIFileName()
    {
        return put ? PutText(c.aviFileName_) : AnswerText(c.aviFileName_);
    }
    HRESULT CaptureVideoStart()
    {
        // Trouble opening the file arrives as WM_USER with code 3.
        return Answer(Flag(c.recorder_->startRecording(c.aviFileName_)));
    }
    HRESULT CaptureVideoStop()
    {
        return Answer(Flag(c.recorder_->stopRecording()));
    }
    HRESULT IsRecording()
    {
        if (result) {
            result->vt = VT_BOOL;
            result->boolVal = c.recorder_->isRecording() ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
    }
    HRESULT AVIFileBytes()
    {
        // The recorder counts in 64 bits and the answer has 32: beyond 2147483647 it stays there
        // instead of turning negative.
        return AnswerLong(std::min<std::int64_t>(c.recorder_->bytes(), 0x7fffffff));
    }
    HRESULT RecordRate()
    {
        if (!put)
            return AnswerLong(c.recorder_->recordRate());
        return PutLongTo([&](long long n) { c.recorder_->setRecordRate(static_cast<int>(n)); });
    }
    HRESULT DateStamp()
    {
        if (!put)
            return AnswerLong(c.recorder_->dateStamp());
        return PutLongTo([&](long long n) { c.recorder_->setDateStamp(static_cast<int>(n)); });
    }
    HRESULT CaptureFrame()
    {
        std::string file;
        if (!ToText(Arg(0), &file))
            return DISP_E_TYPEMISMATCH;
        return Answer(Flag(c.recorder_->captureFrame(file)));
    }
    HRESULT MotionActions()
    {
        return PutLongTo([&](long long n) { c.recorder_->setMotionActions(static_cast<int>(n)); });
    }
    HRESULT MotionLevel()
    {
        return PutLongTo([&](long long n) { c.recorder_->setMotionLevel(static_cast<int>(n)); });
    }
    HRESULT EMailImageFile()
    {
        if (!put)
            return AnswerText(c.recorder_->eMailImageFile());
        return PutTextTo([&](const std::string& t) { c.recorder_->setEMailImageFile(t); });
    }
};

// Finds the member, checks that the flags suit its kinds, finds the value of a put and runs the
// handler. Which argument was wrong is not reported: argErr is set to 0 and a type mismatch comes
// back as the result code alone.
HRESULT Gif89aControl::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
    VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    if (argErr)
        *argErr = 0;
    // Initialised, not cleared: the caller may hand over raw memory. It also leaves an empty
    // answer when a handler fails or has nothing to say.
    if (result)
        VariantInit(result);
    const MemberInfo* info = FindMember(member);
    if (!info)
        return DISP_E_MEMBERNOTFOUND;
    // Method and read are treated as one, since late-bound callers often send both flags together
    // and cannot tell a method from a property with arguments.
    const bool call = (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0 &&
        (info->kinds & (KindM | KindG)) != 0;
    // A write needs its own flag and the matching kind; a put by reference works only for members
    // that list it.
    const bool put = ((flags & DISPATCH_PROPERTYPUT) && (info->kinds & KindP)) ||
        ((flags & DISPATCH_PROPERTYPUTREF) && (info->kinds & KindRef));
    const bool get = (flags & DISPATCH_PROPERTYGET) && (info->kinds & KindG);
    if (!call && !put && !get)
        return DISP_E_MEMBERNOTFOUND;
    // Replaces a missing argument block, so that the code below can ask for arguments without
    // testing for null.
    DISPPARAMS none {nullptr, nullptr, 0, 0};
    if (!params)
        params = &none;
    // The value of a property put: the named argument, else the only one.
    const VARIANT* value = nullptr;
    if (put) {
        value = kcom::DispArg(params, static_cast<UINT>(DISPID_PROPERTYPUT));
        if (!value)
            value = kcom::DispArg(params, 0);
        if (!value)
            return DISP_E_PARAMNOTFOUND;
    }
    HRESULT hr = MemberCall {*this, member, put, params, result, value}.Run();
    // Only this result has a description to pass on. Other codes go back bare, and the Gif89a
    // wrapper then uses its general text.
    if (hr == DISP_E_EXCEPTION)
        kcom::FillExcepInfo(excepInfo, hr);
    return hr;
}

// -1 means the server last probed, 0 and up an entry of the last search; anything else, or a
// missing probe, gives null. The pointer leads into the client's own data, so it is for immediate
// use and must not be kept across another probe or search.
const ServerInfo* Gif89aControl::SelectedInfo() const
{
    if (infoIndex_ == -1)
        return client_.Probed() ? &*client_.Probed() : nullptr;
    if (infoIndex_ >= 0 && infoIndex_ < static_cast<int>(client_.Found().size()))
        return &client_.Found()[static_cast<std::size_t>(infoIndex_)];
    return nullptr;
}

// May be called while a stream runs, because the frame callback copies the sink under the same
// mutex. A call of the old sink that has already begun can still finish after this returns, so
// what that sink uses must stay alive until then.
void Gif89aControl::SetFrameSink(FrameSink sink)
{
    std::lock_guard lock(sinkMutex_);
    sink_ = std::move(sink);
}

// The offset is the notice's code: code 3 arrives as WM_USER + 3. The message is posted, so a busy
// receiver of the notice does not hold up the widget.
void Gif89aControl::Notify(int offset, long lParam)
{
    if (notifyWindow_ != 0)
        PostMessage(notifyWindow_, WM_USER + static_cast<UINT>(offset), notifyId_, lParam);
}

void Gif89aControl::Play()
{
    // Ends the previous stream first, so that there is only one receiver at a time.
    Stop();
    // Without a probe or a configuration the image port is not known yet.
    if (!client_.Probed() && !client_.HasConfig())
        client_.Probe();
    // Address, proxy and login are read once, here; a later change of them reaches the stream with
    // the next Play.
    StreamTarget target {
        client_.Host(), client_.ImagePort(), {}, 0, client_.UserName(), client_.StoredPassword()};
    if (const auto proxy = client_.Proxy()) {
        target.proxyHost = proxy->host;
        target.proxyPort = proxy->port;
    }
    receiver_ = std::make_unique<MjpegReceiver>(
        std::move(target),
        [this](
            std::span<const std::uint8_t> jpeg, MjpegReceiver::Clock::time_point t, bool motion) {
            // The recorder gets the compressed frame, not the decoded picture.
            recorder_->onFrame(jpeg, t);
            // The sink is copied under the lock and called outside it, so that a slow sink does
            // not block SetFrameSink.
            FrameSink sink;
            {
                std::lock_guard lock(sinkMutex_);
                sink = sink_;
            }
            if (sink)
                sink(jpeg, t, motion);
        },
        [this, generation = ++playGeneration_](QImage picture) {
            {
                // There is a single slot: a new picture replaces one not yet taken, so a busy
                // widget skips pictures instead of falling behind. The generation is stored under
                // the same lock, which keeps it matched to its picture.
                std::lock_guard lock(pendingMutex_);
                pending_ = std::move(picture);
                pendingGeneration_ = generation;
            }
            // Called after the lock is released, because TakePicture takes the same mutex.
            PictureDelivery::Instance().Ready(this);
        },
        [this] { recorder_->streamStarted(); });
    // The receiver is new and has to be told the layout; changes made before Play were only kept
    // in the fields.
    UpdateViewSize();
    signalTimer_->start();
}

void Gif89aControl::TakePicture(bool paintNow)
{
    QImage picture;
    int generation = 0;
    {
        std::lock_guard lock(pendingMutex_);
        // The swap empties the slot, so a second call without a new picture ends at the null test
        // below, and the lock is held only for a moment.
        std::swap(picture, pending_);
        generation = pendingGeneration_;
    }
    // Suppose a stream runs as generation 2. A second Play lets Stop count to 3 and starts its
    // receiver as 4, so a late picture marked 2 is dropped.
    if (picture.isNull() || generation != playGeneration_)
        return;
    // The picture shown so far goes back to the receiver to be drawn over.
    picture_ = std::move(picture);
    ++picturesShown_;
    // Comes after picture_ has let go of the old image, which is free for reuse only then.
    if (receiver_)
        receiver_->PictureShown();
    // Painted at once, the picture costs no posted paint request (its
    // writes and another round of the event loop); several share a pass.
    if (paintNow)
        repaint(UncoveredRegion());
    else
        update(UncoveredRegion());
}

void Gif89aControl::CheckSignal()
{
    // Without a receiver nothing is expected, so a stopped control never shows the notice. Only a
    // change of state repaints; otherwise every tick would.
    const bool noSignal = receiver_ && !receiver_->Receiving();
    if (noSignal == noSignal_)
        return;
    noSignal_ = noSignal;
    update();
}

// Also runs when nothing is playing, from Play and from the destructor, so each step has to work
// without a receiver or a recording. The count goes up first, which makes TakePicture reject
// whatever the old stream still delivers.
void Gif89aControl::Stop()
{
    ++playGeneration_;
    signalTimer_->stop();
    noSignal_ = false;
    // The receiver ends before the slot is emptied and the recording closed; otherwise it could
    // still put a picture into the one or a frame into the other.
    if (receiver_)
        receiver_->Stop();
    receiver_.reset();
    {
        std::lock_guard lock(pendingMutex_);
        pending_ = QImage();
    }
    if (recorder_ && recorder_->isRecording())
        recorder_->stopRecording();
    picture_ = QImage();
    update();
}

void Gif89aControl::UpdateViewSize()
{
    // Nothing is lost by returning: the settings stay in their fields, and Play calls this again
    // once there is a receiver.
    if (!receiver_)
        return;
    // Decoded for ViewWidth x ViewHeight (else the control's size), turned
    // and shown at the control's size.
    PictureLayout layout;
    layout.decodeWidth = viewWidth_ > 0 ? viewWidth_ : width();
    layout.decodeHeight = viewHeight_ > 0 ? viewHeight_ : height();
    // Decoding comes before turning, so a quarter turn swaps the sides: a 640 x 480 view at 90
    // degrees is decoded as 480 x 640. At 0 and 180 the remainder is 0 and nothing changes; -90
    // leaves -90 and swaps too.
    if (rotation_ % 180 != 0)
        std::swap(layout.decodeWidth, layout.decodeHeight);
    layout.shownWidth = width();
    layout.shownHeight = height();
    layout.rotation = rotation_;
    layout.mirror = mirror_ != 0;
    receiver_->SetLayout(layout);
}

QRegion Gif89aControl::UncoveredRegion() const
{
    // Siblings come in stacking order: those after this control lie over it
    // (the camera view's buttons) and keep what they painted. Only those
    // that meet it cost a region operation; this runs for every picture.
    QRegion region(rect());
    const QWidget* parent = parentWidget();
    if (!parent)
        return region;
    // Siblings' geometry is in the parent's coordinates, so it is compared with this widget's
    // geometry and not with rect().
    const QRect own = geometry();
    bool above = false;
    for (const QObject* child : parent->children()) {
        if (child == this) {
            above = true;
            continue;
        }
        if (!above || !child->isWidgetType())
            continue;
        const auto* sibling = static_cast<const QWidget*>(child);
        const QRect over = sibling->geometry();
        // Shifted into this widget's coordinates: a button at 110,20 over a control at 100,10 is
        // cut out at 10,10. Windows are skipped, as their geometry is relative to the screen and
        // they do not cover this widget as siblings do.
        if (over.intersects(own) && sibling->isVisible() && !sibling->isWindow())
            region -= over.translated(-own.topLeft());
    }
    return region;
}

void Gif89aControl::resizeEvent(QResizeEvent* event)
{
    // The layout contains the widget's width and height, so the receiver needs it again after each
    // change of size.
    QWidget::resizeEvent(event);
    UpdateViewSize();
}

void Gif89aControl::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The picture comes made at this size and in the screen's format: a copy,
    // rectangle by rectangle of what is repainted (a region clip, as the
    // buttons over the picture leave, would make it a slower blend). Only
    // right after a resize it is stretched until the next frame.
    if (picture_.size() == size()) {
        for (const QRect& r : event->region()) {
            // The same rectangle is the clip, the place to draw and the part of the picture to
            // copy, so nothing outside the repainted region is touched.
            p.setClipRect(r);
            p.drawImage(r.topLeft(), picture_, r);
        }
        // The notice below covers the whole widget, so the clip of the last rectangle has to go.
        p.setClipping(false);
    } else if (!picture_.isNull())
        p.drawImage(rect(), picture_);
    else
        p.fillRect(rect(), Qt::black);
    if (!noSignal_)
        return;
    // The last picture stays, dimmed, so that an offline camera never looks live.
    p.fillRect(rect(), QColor(0, 0, 0, 160));
    QFont font = p.font();
    // A twelfth of the height, kept between 10 and 28 pixels: a height of 240 gives 20, 480 gives
    // 28 instead of 40, and 96 gives 10 instead of 8.
    font.setPixelSize(std::clamp(height() / 12, 10, 28));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 210, 60));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("no signal"));
}

}  // namespace kcam
