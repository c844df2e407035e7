#pragma once
// Our camera control: a widget that shows a camera server's live picture and
// offers every member of the camera-control interface through
// IDispatch::Invoke, by dispatch identifier: each row of the member table
// (Gif89aMembers.h) names its handler. The program drives it through the
// typed wrapper Gif89a.
//
// Two lifetimes meet here. The widget belongs to its parent, which deletes it
// with itself. The control's IDispatch (Dispatch()) is counted as COM counts:
// it lives while references to it are held, the widget holding one, and the
// last Release deletes it. A reference that outlives the widget stays valid;
// every call through it then fails with CO_E_OBJNOTCONNECTED ("The camera
// control is gone"), which the wrapper raises as error 91.
//
// Frames arrive on a receiver thread; the picture, the properties and the
// window messages reach the program on the user-interface thread only.
// Properties read many times a second (PlayState, IsRecording, DataRate, the
// trigger outputs) answer from the control's own state.

#include "platform/camera/CameraClient.h"
#include "platform/camera/Gif89aMembers.h"
#include "platform/camera/MjpegReceiver.h"
#include "platform/camera/recording/RecordingEngine.h"
#include "platform/com/com.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kcam {

inline constexpr const char* kControlVersion = "4.0.0";

class Gif89aControl : public QWidget {
    Q_OBJECT

public:
    explicit Gif89aControl(QWidget* parent = nullptr);
    ~Gif89aControl() override;

    // The control's IDispatch, without a new reference: whoever keeps it
    // takes one (kcam::Gif89a does).
    IDispatch* Dispatch() const;
    // What the IDispatch answers while the widget lives.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
        VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);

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
    // One call of a member, with one handler for every row of the member table.
    struct MemberCall;
    class Site;
    HRESULT Error(std::string_view text);
    void Play();
    void Stop();
    // Shows the picture the receiver left, on the user-interface thread;
    // paintNow paints it before returning.
    void TakePicture(bool paintNow);
    void UpdateViewSize();
    // What a new picture repaints: the control less the widgets laid over it.
    QRegion UncoveredRegion() const;
    void CheckSignal();
    const ServerInfo* SelectedInfo() const;

    Site* site_;  // one reference, let go when the widget goes
    CameraClient client_;
    std::unique_ptr<MjpegReceiver> receiver_;
    QImage picture_;
    int picturesShown_ = 0;
    bool noSignal_ = false;
    QTimer* signalTimer_ = nullptr;
    int playGeneration_ = 0;  // pictures of an ended play are dropped
    // The receiver's newest picture until the user-interface thread takes it.
    std::mutex pendingMutex_;
    QImage pending_;
    int pendingGeneration_ = 0;

    // Settings kept for the program; their meaning is this control's.
    std::map<DISPID, long long> kept_;  // members whose handler is Kept
    int useProxy_ = 0;  // read back as put: the program stores it as its proxy option
    int notifyWindow_ = 0;
    int notifyId_ = 0;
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
