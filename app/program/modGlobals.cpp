/*
 * Defines the program-wide state, the reset that returns it to its starting values, and the
 * lookups built on it. The language lookups read LanguageTable and never report a failure, so a
 * missing table costs just the translated text. The picture path falls back to ProgramFolder.
 */
#include "app/program/modGlobals.h"

#include "app/program/CamRecord.h"

namespace kestrum {

std::string ProgramFolder;

CamTableType CamTable;
std::int16_t NumOfCamera = 0;
std::array<ColumnInfo, kMaxColumns> ColumnTable;
std::int16_t NumOfColumn = 0;

std::string LanguageConfig;
std::string UserName;
std::string Password;
std::string PrivateConfig;
std::string ProxyHost;
std::int32_t LoadLastConfiguration = 0;
std::int32_t UseOverWrite = 0;
std::int32_t OverWriteMode = 0;
std::int32_t DiskReservedSpace = 0;
std::int32_t OverWriteTime = 0;
std::int32_t KeepMotionFile = 0;
std::int16_t ProxyFlag = 0;
std::int32_t ProxyPort = 0;

// This start value is repeated in ResetProgramState; change both together.
std::string PasswordKey = "7e41";
std::string DefaultPassword;
bool PasswordUnreadable = false;
bool MainIniUnread = false;

std::shared_ptr<ISettingsFile> MainIni;
std::shared_ptr<ISettingsFile> LanguageTable;
std::shared_ptr<ISettingsFile> ProfileIni;

std::int16_t CommandBusy = 0;
std::int16_t ActiveCamera = 0;

std::int16_t AppClosing = 0;
std::array<std::int16_t, 4> MailerBusy {};
std::array<DateValue, kMaxCameras> LastMotionStartTime {};
std::array<std::string, kMaxCameras> Trigger1SwitchTime;
std::array<std::string, kMaxCameras> Trigger2SwitchTime;
std::array<std::int16_t, kMaxCameras> Trigger1Armed {};
std::array<std::int16_t, kMaxCameras> Trigger2Armed {};
std::int16_t DiskFullCount = 0;
std::int32_t LastPlayState = 0;

// Repeats the initial values above by hand. A new global needs a line here too, or its value leaks
// from one test into the next.
void ResetProgramState()
{
    ProgramFolder.clear();
    CamTable = {};
    // Must follow the clearing of CamTable, which would wipe the property names set up here.
    InitCamProperties();
    NumOfCamera = 0;
    ColumnTable = {};
    NumOfColumn = 0;
    LanguageConfig.clear();
    UserName.clear();
    Password.clear();
    PrivateConfig.clear();
    ProxyHost.clear();
    LoadLastConfiguration = 0;
    UseOverWrite = 0;
    OverWriteMode = 0;
    DiskReservedSpace = 0;
    OverWriteTime = 0;
    KeepMotionFile = 0;
    ProxyFlag = 0;
    ProxyPort = 0;
    PasswordKey = "7e41";
    DefaultPassword.clear();
    PasswordUnreadable = false;
    MainIniUnread = false;
    // Drops this reference only; a store object that someone else still holds stays alive.
    MainIni.reset();
    LanguageTable.reset();
    ProfileIni.reset();
    CommandBusy = 0;
    ActiveCamera = 0;
    AppClosing = 0;
    MailerBusy = {};
    LastMotionStartTime = {};
    Trigger1SwitchTime = {};
    Trigger2SwitchTime = {};
    Trigger1Armed = {};
    Trigger2Armed = {};
    DiskFullCount = 0;
    LastPlayState = 0;
}

std::string LangText(const std::string& section, const std::string& key)
{
    if (!LanguageTable)
        return {};
    // A label that cannot be read must not stop the window showing it, so a std::exception from
    // the store or from the text conversion counts as a missing entry.
    try {
        return LanguageTable->EntryGet(section, key).toText();
    } catch (const std::exception&) {
        return {};
    }
}

std::string LangTextOr(const std::string& section, const std::string& key, const std::string& fixed)
{
    std::string text = LangText(section, key);
    // An entry that is present but empty also yields the fixed text.
    return text.empty() ? fixed : text;
}

std::string AlertPictureFile(const std::string& folder, int row)
{
    // to_string brings its own minus sign, so the blank is added just for rows from 0 up: row 3
    // gives "/Email 3.jpg", row -1 gives "/Email-1.jpg".
    return folder + "/Email" + (row < 0 ? "" : " ") + std::to_string(row) + ".jpg";
}

std::string AlertPictureFile(int row)
{
    return AlertPictureFile(ProgramFolder, row);
}

}  // namespace kestrum
