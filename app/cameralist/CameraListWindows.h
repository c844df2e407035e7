#pragma once
// What the camera list's dialogs need of the program, bound once with
// BindCameraListWindows before the first dialog loads, and the dialogs as the
// logic's ports.

#include <functional>
#include <memory>
#include <string>

#include "app/cameralist/BrowseCamLogic.h"
#include "app/cameralist/CameraListPorts.h"
#include "app/cameralist/ChangeIPLogic.h"
#include "app/cameraview/frmCam.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace kui {
class Form;
}

namespace kestrum::cameralist {

struct CameraListWindowServices {
    // Makes a hidden scratch camera control inside parent.
    std::function<CamSlot(QWidget* parent)> makeCam;
    // Ends the process at once (a camera control too old to use).
    std::function<void()> endProgram;
};

void BindCameraListWindows(CameraListWindowServices services);
const CameraListWindowServices& WindowServices();

// The prompts and dialogs, each shown modally over its owner.
class LoginCamPrompt final : public ILoginPrompt {
public:
    explicit LoginCamPrompt(std::function<QWidget*()> owner) : owner_(std::move(owner)) { }
    LoginAnswer Ask() override;

private:
    std::function<QWidget*()> owner_;
};

class CheckPasswordPrompt final : public IPasswordPrompt {
public:
    explicit CheckPasswordPrompt(std::function<QWidget*()> owner) : owner_(std::move(owner)) { }
    bool AskCancelled(PasswordCheck check) override;

private:
    std::function<QWidget*()> owner_;
};

class ChangeIPDialog final : public IChangeIPDialog {
public:
    explicit ChangeIPDialog(std::function<QWidget*()> owner) : owner_(std::move(owner)) { }
    ChangeIPAnswer Ask(const std::string& ipAddress, const std::string& macHex) override;

private:
    std::function<QWidget*()> owner_;
};

class AddCamDialog final : public IAddCamDialog {
public:
    explicit AddCamDialog(std::function<QWidget*()> owner) : owner_(std::move(owner)) { }
    void ShowModal() override;
    const AddCamMembers& Members() override;

private:
    std::function<QWidget*()> owner_;
};

namespace windows {
// Fonts and language texts as every dialog of the camera list sets them.
void SetFontSize(QWidget* widget, double japaneseSize, double size);
void SetListFont(QWidget* widget, double japaneseSize, double size);
std::string Text(const char* section, const char* key);
// Controls by their names, the password box showing "*" for each character.
QLabel* Label(QWidget* parent, const char* name);
QLineEdit* TextBox(QWidget* parent, const char* name);
QLineEdit* PasswordBox(QWidget* parent, const char* name);
QPushButton* Button(QWidget* parent, const char* name);
// A hidden camera control of the window's own.
CamSlot ScratchControl(QWidget* parent, const char* name);
// The buttons at the right of a row.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
// A fixed dialog border without minimise and maximise boxes, at least
// minWidth wide and wide enough for its title, centred on the screen.
void FixDialog(kui::Form& form, int minWidth = 0);
}  // namespace windows

}  // namespace kestrum::cameralist
