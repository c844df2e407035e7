/*
 * Supplies the camera list's dialogs with shared widget builders and runs four of them modally for
 * the logic. The callbacks bound at start-up sit in one shared instance, which ScratchControl
 * draws on. Each prompt class fetches its form, fills or resets it, shows it over the owner and
 * hands the result back as plain values.
 */
#include "app/cameralist/CameraListWindows.h"

#include "app/cameralist/frmAddCam.h"
#include "app/cameralist/frmChangeIPAddress.h"
#include "app/cameralist/frmCheckPassword.h"
#include "app/cameralist/frmLoginCam.h"
#include "app/foundation/ModFont.h"
#include "app/program/modGlobals.h"
#include "platform/ui/TitleRoom.h"
#include "platform/ui/WidgetFont.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kestrum::cameralist {

namespace {
CameraListWindowServices& Bound()
{
    // Built on the first call, so it does not depend on the order in which other statics are
    // initialised.
    static CameraListWindowServices services;
    return services;
}
}  // namespace

void BindCameraListWindows(CameraListWindowServices services)
{
    // Replaces the whole set in place, so a reference obtained earlier from WindowServices sees
    // the new callbacks.
    Bound() = std::move(services);
}

const CameraListWindowServices& WindowServices()
{
    return Bound();
}

namespace windows {

void SetFontSize(QWidget* widget, double japaneseSize, double size)
{
    kui::WidgetFontTarget target(*widget);
    ModFont::SetFont(target, japaneseSize, 400, size, LanguageConfig);
}

void SetListFont(QWidget* widget, double japaneseSize, double size)
{
    kui::WidgetFontTarget target(*widget);
    ModFont::SetFontAndFontName(target, japaneseSize, 400, size, LanguageConfig);
}

std::string Text(const char* section, const char* key)
{
    return LangText(section, key);
}

QLabel* Label(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* TextBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

// Echo mode masks the text only on screen; text() still returns what was typed.
QLineEdit* PasswordBox(QWidget* parent, const char* name)
{
    QLineEdit* box = TextBox(parent, name);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");  // '*'
    return box;
}

QPushButton* Button(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    return button;
}

CamSlot ScratchControl(QWidget* parent, const char* name)
{
    // makeCam must have been bound by now, since calling an empty std::function throws.
    CamSlot slot = Bound().makeCam(parent);
    slot.widget->setObjectName(name);
    slot.widget->hide();
    return slot;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    // The row has no parent yet, so the caller has to put it into a layout or widget that takes
    // ownership.
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes up the spare width, which pushes the buttons to the right.
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

void FixDialog(kui::Form& form, int minWidth)
{
    // Qt hides a visible widget when its flags change, so this belongs before the dialog is shown.
    form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
        Qt::WindowCloseButtonHint);
    form.adjustSize();
    // With minWidth 300, a form that adjusted to 240 becomes 300 and one of 350 stays 350; the
    // default 0 changes nothing.
    form.resize(std::max(form.width(), minWidth), form.height());
    form.setFixedSize(form.size());
    kui::GiveTitleRoom(form);
    // Centring comes last because the steps above still change the size.
    form.CenterOnScreen();
}

}  // namespace windows

LoginAnswer LoginCamPrompt::Ask()
{
    frmLoginCam& prompt = kui::Forms::Get<frmLoginCam>();
    prompt.Show(vbModal, owner_());
    LoginAnswer answer;
    // The close box unloads the prompt: that is a Cancel.
    if (kui::Forms::IsLoaded<frmLoginCam>()) {
        // Copied out before Unload, while the form still holds the entries.
        answer = {prompt.Cancel, prompt.UserName, prompt.Password};
        kui::Forms::Unload<frmLoginCam>();
    }
    return answer;
}

bool CheckPasswordPrompt::AskCancelled(PasswordCheck check)
{
    frmCheckPassword& prompt = kui::Forms::Get<frmCheckPassword>();
    prompt.Logic().Password = std::move(check);
    prompt.Show(vbModal, owner_());
    // Stays true if the close box unloaded the form; otherwise only an approved password without
    // Cancel makes it false.
    bool cancelled = true;
    if (kui::Forms::IsLoaded<frmCheckPassword>()) {
        cancelled = prompt.Logic().Cancel || !prompt.Logic().Approbation;
        kui::Forms::Unload<frmCheckPassword>();
    }
    return cancelled;
}

ChangeIPAnswer ChangeIPDialog::Ask(const std::string& ipAddress, const std::string& macHex)
{
    frmChangeIPAddress& dialog = kui::Forms::Get<frmChangeIPAddress>();
    dialog.Members().IPAddress = ipAddress;
    dialog.Members().MACAddress = macHex;
    dialog.Show(vbModal, owner_());
    ChangeIPAnswer answer;
    if (kui::Forms::IsLoaded<frmChangeIPAddress>()) {
        answer = {dialog.Members().Cancel, dialog.Members().IPAddress};
        kui::Forms::Unload<frmChangeIPAddress>();
    }
    return answer;
}

void AddCamDialog::ShowModal()
{
    frmAddCam& dialog = kui::Forms::Get<frmAddCam>();
    dialog.StartAfresh();
    // The form is not unloaded here, because Members reads the entries from it after the dialog
    // returns.
    dialog.Show(vbModal, owner_());
}

const AddCamMembers& AddCamDialog::Members()
{
    return kui::Forms::Get<frmAddCam>().Members();
}

}  // namespace kestrum::cameralist
