#pragma once
// The program-wide state: the camera table, the column table, the options of
// main.ini, the settings-store objects and the flags every subsystem shares.
// Nothing else in the program is global.

#include "app/program/CamRecord.h"
#include "app/program/SettingsFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrum {

struct ColumnInfo {
    std::string Key;
    std::string Caption;
    bool Hidden = false;
    std::int32_t Width = 100;
};

inline constexpr int kMaxColumns = 63;

// Folder of the executable, without a trailing separator.
extern std::string ProgramFolder;

// The picture a camera's control writes for an alert mail: the folder,
// "/Email", the row with a place for its sign (a blank before a number that
// is not negative), ".jpg" ("Email 0.jpg"); without a folder, ProgramFolder.
std::string AlertPictureFile(const std::string& folder, int row);
std::string AlertPictureFile(int row);

extern CamTableType CamTable;
extern std::int16_t NumOfCamera;
extern std::array<ColumnInfo, kMaxColumns> ColumnTable;
extern std::int16_t NumOfColumn;

// Options of main.ini [General].
extern std::string LanguageConfig;
extern std::string UserName;
extern std::string Password;
extern std::string PrivateConfig;
extern std::string ProxyHost;
extern std::int32_t LoadLastConfiguration;
extern std::int32_t UseOverWrite;
extern std::int32_t OverWriteMode;
extern std::int32_t DiskReservedSpace;
extern std::int32_t OverWriteTime;
extern std::int32_t KeepMotionFile;
extern std::int16_t ProxyFlag;
extern std::int32_t ProxyPort;  // 0..65535

// Program settings kept outside main.ini (kestrum.ini in the program folder).
extern std::string PasswordKey;
extern std::string DefaultPassword;
// Set when main.ini's Password could not be deciphered: no password logs in.
extern bool PasswordUnreadable;
// Set while main.ini could not be read whole: nobody logs in, and the login
// says so whatever name is typed.
extern bool MainIniUnread;

// The three settings-store objects.
extern std::shared_ptr<ISettingsFile> MainIni;
extern std::shared_ptr<ISettingsFile> LanguageTable;
extern std::shared_ptr<ISettingsFile> ProfileIni;

extern std::int16_t CommandBusy;
extern std::int16_t ActiveCamera;

// State of recording, motion and alerts that the main window initialises.
extern std::int16_t AppClosing;
extern std::array<std::int16_t, 4> MailerBusy;
extern std::array<DateValue, kMaxCameras> LastMotionStartTime;
extern std::array<std::string, kMaxCameras> Trigger1SwitchTime;
extern std::array<std::string, kMaxCameras> Trigger2SwitchTime;
extern std::array<std::int16_t, kMaxCameras> Trigger1Armed;
extern std::array<std::int16_t, kMaxCameras> Trigger2Armed;
extern std::int16_t DiskFullCount;
// The PlayState last read from a camera control (scratch of each procedure).
extern std::int32_t LastPlayState;

// Puts every global above back to its value at program start (the camera
// table empty and named, no store objects); every test fixture starts here.
void ResetProgramState();

// The language text of section/key (matched without regard to case by the
// store); empty when the table lacks it or is not loaded.
std::string LangText(const std::string& section, const std::string& key);
// A text the program shows in English unless the language table gives it in
// its own language: the table's text, or `fixed` when the table has none.
std::string LangTextOr(
    const std::string& section, const std::string& key, const std::string& fixed);

}  // namespace kestrum
