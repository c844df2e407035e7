#pragma once
// What the property dialog needs of the program around it: the language
// table and options, the camera table, the main window's timer1 and profile
// flag, the camera controls, the folder selector and the settings exchange.
// The top floor installs one; the dialog asks for it when it loads.

#include "app/propertydialog/ImageAdjust.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWidget;
class frmProperty;

namespace kcam {
class Gif89a;
}

namespace kestrum::propertydialog {

class PropertyHost {
public:
    virtual ~PropertyHost() = default;

    virtual std::string LanguageText(const std::string& section, const std::string& key) = 0;
    virtual std::string LanguageConfig() = 0;
    virtual std::int32_t UseOverWrite() = 0;

    // The camera table row being edited becomes the selected camera.
    virtual void SetActiveCamera(std::int16_t row) = 0;
    virtual std::int16_t CtrlIndex(int row) = 0;

    virtual void SwitchTimer1(bool on) = 0;

    // cam(ctrlIndex) of the camera view.
    virtual LiveCamera& LiveControl(int ctrlIndex) = 0;
    // The dialog's own camera control camPreview, shown inside the given
    // frame: its typed wrapper, and the preview port over it.
    struct Preview {
        std::unique_ptr<PreviewControl> port;
        std::unique_ptr<kcam::Gif89a> control;  // may be absent in tests
    };
    virtual Preview CreatePreview(QWidget& frame) = 0;

    // The folder selector: the folder chosen, nothing when cancelled.
    virtual std::optional<std::string> SelectFolder(QWidget& owner) = 0;

    // Fills every tab from the camera server: the dialog's settings exchange
    // (tests fill the dialog themselves).
    virtual void LoadCameraSettings(frmProperty& dialog) = 0;
};

void SetPropertyHost(PropertyHost* host);
PropertyHost& Host();

// The main window's timer1 off through the host for the life of the guard,
// on after it (through the host installed then, if there still is one).
class Timer1Off {
public:
    Timer1Off();
    ~Timer1Off();
    Timer1Off(const Timer1Off&) = delete;
    Timer1Off& operator=(const Timer1Off&) = delete;
};

}  // namespace kestrum::propertydialog
