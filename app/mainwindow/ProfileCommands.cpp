#include "app/mainwindow/ProfileCommands.h"

#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/ProgramServices.h"
#include "platform/ui/MsgBox.h"
#include "app/program/StorableText.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Logging.h"

#include "platform/runtime/RuntimeError.h"

#include <QFileInfo>

namespace kestrum {

namespace {

constexpr const char* kFilter = "Profile (*.kst)|*.kst";
constexpr int kOpenFlags = 4100;
constexpr int kSaveFlags = 6;

}  // namespace

void ProfileCommands::ShowCaption()
{
    p_.surface.SetCaption(
        IsTemplateProfile ? "Kestrum - [New Configuration]" : "Kestrum - " + PrivateConfig);
}

bool ProfileCommands::AskToSave()
{
    if (m_bIsConfigDirty &&
        MsgBox(LangText("frmMain", "str_frmMain_Msg2"), vbQuestion | vbYesNo, "Kestrum") == vbYes) {
        FileSave();
        // A failed save or a cancelled Save As leaves the flag set: the
        // changes exist only in this profile, which must stay.
        return !m_bIsConfigDirty;
    }
    return true;
}

// Each camera's own control, cam(CtrlIndex): after a camera was deleted the
// rows no longer match the controls' numbers.
void ProfileCommands::StopCameras()
{
    for (int i = 0; i < NumOfCamera; ++i) {
        try {
            cam(CamTable[static_cast<std::size_t>(i)].Prop[CtrlIndex].Value.toLong()).Stop();
        } catch (const rt::RuntimeError&) {
            // a record without a control number has no control to stop
        }
    }
}

// The refresh reads each camera's clock before it gives the control the
// camera's login; at start-up the camera view has logged every camera in
// first. The controls of this profile's cameras still hold the logins of the
// profile before, or none.
void ProfileCommands::LogCamerasIn()
{
    for (int i = 0; i < NumOfCamera; ++i) {
        PassOverStatement([&] {
            kcam::Gif89a& c = CamOfRow(i);
            c.LoginUserName(CamText(i, LoginUser));
            c.LoginStoredPassword(CamText(i, LoginPassword));
        });
    }
}

bool ProfileCommands::UsableProfile(ProfileAside& profile, bool opened)
{
    // main.ini must be able to name the profile: otherwise the next start
    // would not find it.
    if (!IsStorableText(profile.path)) {
        qCWarning(klog::mainwindow).noquote()
            << "profile path main.ini cannot keep:" << QString::fromStdString(profile.path);
        MsgBox(profile.path +
                "\n\nmain.ini cannot keep this path: it holds both a single and a double quote "
                "mark. Rename the file or its folder first. The profile in use stays "
                "open.",
            vbCritical, "Kestrum");
        return false;
    }
    profile = p_.config.ReadProfile(profile.path);
    if (opened && !profile.refusal && !profile.hasToolbarEntry)
        profile.refusal = ProfileRefusal {profile.path, "[General] Toolbar",
            "is missing: every profile the program writes holds it"};
    if (!profile.refusal)
        return true;
    qCWarning(klog::mainwindow).noquote()
        << "profile refused:" << QString::fromStdString(profile.refusal->Text());
    MsgBox((opened ? LangText("frmMain", "str_frmMain_Msg4") + "\n\n" : std::string()) +
            profile.refusal->Text() + "\n\nThe profile in use stays open.",
        vbCritical, "Kestrum");
    return false;
}

bool ProfileCommands::NameInMainIni(const std::string& path, bool withLanguage)
{
    try {
        MainIni->SetFilename(p_.config.MainIniPath());
        MainIni->Load();
        MainIni->EntryCreateOrReplace("General", "PrivateConfig", CamValue(path));
        if (withLanguage)
            MainIni->EntryCreateOrReplace("General", "LanguageConfig", CamValue(LanguageConfig));
        MainIni->Save();
        return true;
    } catch (const rt::RuntimeError& e) {
        // The file keeps naming the profile in use; so does the store object.
        try {
            MainIni->EntryCreateOrReplace("General", "PrivateConfig", CamValue(PrivateConfig));
        } catch (const rt::RuntimeError&) {
        }
        qCWarning(klog::mainwindow).noquote()
            << "main.ini not saved:" << QString::fromStdString(e.Description());
        MsgBox(p_.config.MainIniPath() + " cannot name " + path + ": " + e.Description() +
                "\n\nThe profile in use stays open.",
            vbCritical, "Kestrum");
        return false;
    }
}

void ProfileCommands::FileNew()
{
    try {
        if (!AskToSave())
            return;
        const std::string templatePath = p_.config.TemplatePath();
        if (!QFileInfo::exists(QString::fromStdString(templatePath))) {
            StopCameras();
            MsgBox(LangText("frmMain", "str_frmMain_Msg3"), vbCritical, "Kestrum");
            p_.surface.Close();
            return;
        }
        // The template is read whole, and main.ini made to name it, before
        // anything in use changes: a template that cannot be used leaves the
        // cameras running.
        ProfileAside profile;
        profile.path = templatePath;
        if (!UsableProfile(profile, false))
            return;
        // PrivateConfig follows when LoadConfig has taken the template: a
        // failure before that keeps the profile in use under its own path.
        if (!NameInMainIni(templatePath, true))
            return;
        StopCameras();
        m_bIsConfigDirty = false;
        std::int16_t failed = 0;
        p_.config.LoadConfig(failed, 1, std::move(profile));
        p_.rebuildCameraList();
        IsTemplateProfile = true;
        ShowCaption();
    } catch (const std::exception&) {
        // New ends silently on a failure; what it did so far stays done.
    }
}

void ProfileCommands::FileOpen()
{
    try {
        if (!AskToSave())
            return;
        m_bIsConfigDirty = false;
        // A cancelled open leaves the cameras running.
        const auto chosen = p_.dialogs.ShowOpen("Open Profile", kFilter, kOpenFlags);
        if (!chosen)
            return;
        ProfileAside profile;
        profile.path = *chosen;
        if (!QFileInfo::exists(QString::fromStdString(profile.path)))
            profile.path = p_.config.TemplatePath();
        // The chosen file is read whole aside, and main.ini made to name it,
        // before anything in use changes: a refused file never replaces the
        // profile in use, nor stops its cameras.
        if (!UsableProfile(profile, true) || !NameInMainIni(profile.path, false))
            return;
        StopCameras();
        std::int16_t failed = 0;
        p_.config.LoadConfig(failed, 1, std::move(profile));
        p_.rebuildCameraList();
        IsTemplateProfile = PrivateConfig == p_.config.TemplatePath();
        m_bIsConfigDirty = IsTemplateProfile;
        ShowCaption();
        LogCamerasIn();
        {
            // A command clicked while the cameras connect (a camera deleted
            // or added) would change the rows under the refresh: it waits,
            // as during View -> Refresh.
            CommandBusyScope busy;
            p_.refreshAllCameras();
        }
    } catch (const std::exception&) {
        // Open ends silently on a failure.
    }
}

bool ProfileCommands::SaveAndReport(const std::string& path)
{
    if (p_.config.SaveConfig(path))
        return true;
    MsgBox(p_.config.LastSaveError(), vbOKOnly, "SaveConfig");
    return false;
}

void ProfileCommands::FileSave()
{
    if (!m_bIsConfigDirty)
        return;
    if (IsTemplateProfile) {
        FileSaveAs();
        return;
    }
    if (!SaveAndReport({}))
        return;
    ShowCaption();
    m_bIsConfigDirty = false;
}

void ProfileCommands::FileSaveAs()
{
    try {
        const auto chosen = p_.dialogs.ShowSave("Save Profile", kFilter, kSaveFlags);
        if (!chosen || !SaveAndReport(*chosen))
            return;
        IsTemplateProfile = false;
        ShowCaption();
        m_bIsConfigDirty = false;
    } catch (const std::exception&) {
    }
}

}  // namespace kestrum
