#include "app/cameralist/CameraListWindows.h"

#include "app/cameralist/frmAddCam.h"
#include "app/cameralist/frmChangeIPAddress.h"
#include "app/cameralist/frmCheckPassword.h"
#include "app/cameralist/frmLoginCam.h"
#include "app/foundation/ModFont.h"
#include "platform/ui/WidgetFont.h"

namespace kestrum::cameralist {

namespace {
CameraListWindowServices& Bound()
{
    static CameraListWindowServices services;
    return services;
}
}  // namespace

void BindCameraListWindows(CameraListWindowServices services)
{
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
    ModFont::SetFont(target, japaneseSize, 400, size, Bound().languageConfig());
}

void SetListFont(QWidget* widget, double japaneseSize, double size)
{
    kui::WidgetFontTarget target(*widget);
    ModFont::SetFontAndFontName(target, japaneseSize, 400, size, Bound().languageConfig());
}

std::string Text(const char* section, const char* key)
{
    return Bound().lang->EntryGet(section, key);
}

}  // namespace windows

LoginAnswer LoginCamPrompt::Ask()
{
    frmLoginCam& prompt = kui::Forms::Get<frmLoginCam>();
    prompt.Show(vbModal, owner_());
    LoginAnswer answer;
    // The close box unloads the prompt: that is a Cancel.
    if (kui::Forms::IsLoaded<frmLoginCam>()) {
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
    kui::Forms::Get<frmAddCam>().Show(vbModal, owner_());
}

const AddCamMembers& AddCamDialog::Members()
{
    return kui::Forms::Get<frmAddCam>().Members();
}

}  // namespace kestrum::cameralist
