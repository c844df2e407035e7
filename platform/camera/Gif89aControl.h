#pragma once
// Our camera control: a widget that shows a camera server's live picture and
// offers every member of the camera-control interface through
// IDispatch::Invoke, by dispatch identifier. The program drives it through
// the typed wrapper Gif89a.
//
// Frames arrive on a receiver thread; the picture, the properties and the
// window messages reach the program on the user-interface thread only.
// Properties read many times a second (PlayState, IsRecording, DataRate, the
// trigger outputs) answer from the control's own state.

#include "platform/camera/CameraClient.h"
#include "platform/camera/MjpegReceiver.h"
#include "platform/camera/recording/RecordingEngine.h"
#include "platform/com/com.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kcam {

// The dispatch identifiers of the camera-control interface.
enum Gif89aDispId : DISPID {
    DISPID_Play = 1,
    DISPID_Stop = 2,
    DISPID_DataRate = 10,
    DISPID_ServerAddress = 11,
    DISPID_ConnectMode = 13,
    DISPID_Rotation = 15,
    DISPID_CheckConnection = 16,
    DISPID_Trigger1Output = 27,
    DISPID_Trigger2Output = 28,
    DISPID_CaptureVideoStart = 29,
    DISPID_CaptureVideoStop = 30,
    DISPID_AVIFileName = 31,
    DISPID_ViewWidth = 32,
    DISPID_ViewHeight = 33,
    DISPID_Reboot = 34,
    DISPID_FactoryReset = 35,
    DISPID_StartFirmwareUpdate = 36,
    DISPID_GetConfig = 37,
    DISPID_SetConfig = 38,
    DISPID_ServerMACAddress = 39,
    DISPID_ControlVersion = 40,
    DISPID_SearchServers = 100,
    DISPID_InfoCount = 101,
    DISPID_InfoHWVersion = 103,
    DISPID_InfoROMVersion = 104,
    DISPID_InfoIPAddress = 106,
    DISPID_InfoUpTime = 107,
    DISPID_InfoServerModel = 108,
    DISPID_InfoServerName = 109,
    DISPID_InfoLocation = 110,
    DISPID_InfoServerStatus = 111,
    DISPID_InfoProtocol = 112,
    DISPID_InfoIndex = 116,
    DISPID_InfoMACAddress = 117,
    DISPID_GetConfigInt = 118,
    DISPID_SetConfigValue = 119,
    DISPID_SetImage = 120,
    DISPID_SetDateTime = 121,
    DISPID_CaptureFrame = 122,
    DISPID_LoginStoredPassword = 123,
    DISPID_LoginMode = 124,
    DISPID_LoginUserName = 125,
    DISPID_LoginPlainPassword = 126,
    DISPID_GetConfigString = 127,
    DISPID_AccessLevel = 128,
    DISPID_LoginServer = 129,
    DISPID_SetIPAddress = 130,
    DISPID_GetDateTime = 131,
    DISPID_UserCount = 132,
    DISPID_GetUser = 133,
    DISPID_DeleteUser = 134,
    DISPID_AddUser = 135,
    DISPID_InfoFWVersion = 136,
    DISPID_AVIFileBytes = 137,
    DISPID_PlayState = 138,
    DISPID_ProbeServer = 139,
    DISPID_Mirror = 141,
    DISPID_NotifyWindow = 142,
    DISPID_NotifyID = 143,
    DISPID_NotifyOption = 144,
    DISPID_IsRecording = 145,
    DISPID_RecordRate = 147,
    DISPID_DateStamp = 148,
    DISPID_MotionActions = 149,
    DISPID_MotionLevel = 150,
    DISPID_EMailImageFile = 152,
    DISPID_MACLogin = 154,
    DISPID_MACAccessLevel = 155,
    DISPID_ConnectStatus = 156,
    DISPID_UseProxy = 158,
    DISPID_ProxyServer = 159,
    DISPID_ProxyServerPort = 160,
    // Ours: asks the server whether it accepts a login, for the
    // administrator-password prompts (the server never hands a password out).
    DISPID_VerifyLogin = 161,
};

// Kinds of a member: method, get, put, put by reference.
enum MemberKind : unsigned { KindM = 1, KindG = 2, KindP = 4, KindRef = 8 };

struct MemberInfo {
    DISPID id;
    const char* name;
    unsigned kinds;
};
std::span<const MemberInfo> Gif89aMembers();

inline constexpr const char* kControlVersion = "4.0.0";

class Gif89aControl : public QWidget, public IDispatch {
    Q_OBJECT

public:
    explicit Gif89aControl(QWidget* parent = nullptr);
    ~Gif89aControl() override;

    // IUnknown. References do not own the widget: its parent does.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDispatch
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(
        REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
        VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override;

    // Where every received JPEG frame goes, on the receiver's thread, as it
    // came from the camera (the recording engine plugs in here).
    using FrameSink = MjpegReceiver::FrameHandler;
    void SetFrameSink(FrameSink sink);
    // Posts WM_USER + offset to NotifyWindow with wParam NotifyID.
    void Notify(int offset, long lParam);

    // For tests and the view: what is shown.
    QImage Picture() const { return picture_; }
    int PicturesShown() const { return picturesShown_; }
    // Playing, and no frame came for two seconds: the last picture is shown
    // dimmed with a "no signal" mark until frames come back.
    bool NoSignal() const { return noSignal_; }
    int FirmwareTftpPort() const { return tftpPort_; }
    CameraClient& Client() { return client_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HRESULT Dispatch(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result);
    HRESULT Error(std::string_view text);
    void Play();
    void Stop();
    void UpdateViewSize();
    void CheckSignal();
    const ServerInfo* SelectedInfo() const;

    std::atomic<ULONG> refs_ {0};
    CameraClient client_;
    std::unique_ptr<MjpegReceiver> receiver_;
    QImage picture_;
    int picturesShown_ = 0;
    bool noSignal_ = false;
    QTimer* signalTimer_ = nullptr;
    int playGeneration_ = 0;  // pictures of an ended play are dropped

    // Settings kept for the program; their meaning is this control's.
    int connectMode_ = 0;
    int useProxy_ = 0;  // read back as put: the program stores it as its proxy option
    int loginMode_ = 0;
    int notifyWindow_ = 0;
    int notifyId_ = 0;
    int notifyOption_ = 0;
    int rotation_ = 0;
    int mirror_ = 0;
    int viewWidth_ = 0, viewHeight_ = 0;
    int infoIndex_ = -1;
    int trigger1_ = 0, trigger2_ = 0;
    int tftpPort_ = 0;

    // The recording side: AVI files, date stamp, motion, captures.
    std::string aviFileName_;
    std::unique_ptr<kestrum::recording::RecordingEngine> recorder_;

    std::mutex sinkMutex_;
    FrameSink sink_;
};

}  // namespace kcam
