#include "app/mainwindow/Config.h"

#include "app/program/Cameras.h"
#include "platform/ui/MsgBox.h"
#include "app/program/CamRecord.h"
#include "app/mainwindow/ProxyPort.h"
#include "app/mainwindow/ReadOnlySettings.h"
#include "app/program/RunError.h"
#include "platform/runtime/PlainName.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace kestrum {

namespace {

constexpr const char* kDefaultColumnKeys[6] = {
    "SysName", "SysIPAddress", "SysMACAddress", "SysLocation", "SysRealTimeData", "SysStatus"};
constexpr const char* kDefaultColumnCaptions[6] = {"COLUMN_HEADER_NAME", "COLUMN_HEADER_IP",
    "COLUMN_HEADER_MACADDRESS", "COLUMN_HEADER_LOCATION", "COLUMN_HEADER_LOCALTIME",
    "COLUMN_HEADER_STATUS"};

// Sections beyond the sixteen rows are never read; removing stale ones is
// bounded so that a forged section count cannot stall a save.
constexpr int kMaxSectionsCleaned = 1024;

// main.ini holds the enciphered password: it is readable by its owner only.
// The store keeps a file's mode on every save.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A main.ini that an earlier version left readable by others loses that.
void KeepToItsOwner(const std::string& path)
{
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    QFile file(QString::fromStdString(path));
    const QFileDevice::Permissions permissions = file.permissions();
    if ((permissions & kOthers) && !file.setPermissions(permissions & ~kOthers))
        qCWarning(klog::mainwindow) << "main.ini stays readable by others:" << file.errorString();
}

bool FileExists(const std::string& path)
{
    QFileInfo info(QString::fromStdString(path));
    return info.exists() && info.isFile();
}

// An option counts as missing when absent, 0 or the empty text.
bool IsSet(const CamValue& v)
{
    return !v.isLooseEmpty();
}

std::string ReadBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
            std::tolower(static_cast<unsigned char>(y));
    });
}

// The text after the `=` of the first entry line `name = ...` in `section` of
// a settings file's text, whether or not the store could read its value.
// Lines end at CR, LF or NUL (anything the reader might stop at); section and
// name match as the store's lookup does, without regard to ASCII case.
std::optional<std::string_view> EntryLineValue(
    std::string_view text, std::string_view section, std::string_view name)
{
    std::string_view current;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            current = line.substr(1, close == std::string_view::npos ? close : close - 1);
            continue;
        }
        if (!EqualsIgnoringAsciiCase(current, section))
            continue;
        // Every word of the line that could start an entry: several entries
        // may share a line.
        for (std::size_t at = 0; at + name.size() <= line.size(); ++at) {
            if (at > 0 && line[at - 1] != ' ' && line[at - 1] != '\t')
                continue;
            if (!EqualsIgnoringAsciiCase(line.substr(at, name.size()), name))
                continue;
            const std::size_t next = line.find_first_not_of(" \t", at + name.size());
            if (next != std::string_view::npos && line[next] == '=')
                return line.substr(next + 1);
        }
    }
    return std::nullopt;
}

bool HasEntryLine(std::string_view text, std::string_view section, std::string_view name)
{
    return EntryLineValue(text, section, name).has_value();
}

std::string HexBytes(const CamValue::Bytes& bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        if (i)
            out += ' ';
        out += buf;
    }
    return out;
}

}  // namespace

std::string Configuration::ProgramFolderPath(const char* tail)
{
    return ProgramFolder + tail;
}

std::string Configuration::LanguagePath(const std::string& language) const
{
    return ProgramFolder + "/lang/" + language + ".ini";
}

bool Configuration::IsSafeLanguageName(const std::string& name)
{
    return rt::IsPlainName(name);
}

void Configuration::CreateStoresOnFirstUse()
{
    if (!MainIni)
        MainIni = p_.stores.Create();
    if (!LanguageTable)
        LanguageTable = p_.stores.Create();
    if (!ProfileIni)
        ProfileIni = p_.stores.Create();
}

void Configuration::LoadProgramSettings()
{
    PasswordKey = "7e41";
    DefaultPassword.clear();
    // Until both settings are read, no main.ini is made: its password would
    // be the empty one, or enciphered with a key that is not the configured one.
    const std::string path = ProgramFolderPath("/kestrum.ini");
    newMainIniRefused_ = path + " could not be read";
    if (!FileExists(path)) {
        newMainIniRefused_ = path + " is missing";
        qCWarning(klog::mainwindow).noquote()
            << QString::fromStdString(path) << "is missing: the built-in PasswordKey is used";
        return;
    }
    auto settings = p_.stores.Create();
    try {
        LoadReadOnlySettings(*settings, path);
    } catch (const rt::RuntimeError& e) {
        newMainIniRefused_ = e.Description();
        throw;
    }
    // The reader drops a damaged line: a line that is there but gave no value
    // is no setting. The text is looked at as the store read it.
    const std::string text = MendLineEnds(ReadBytes(path)).text;
    const auto read = [&](const char* name) {
        CamValue value = settings->EntryGet("General", name);
        if (value.isEmpty() && HasEntryLine(text, "General", name)) {
            newMainIniRefused_ = "the " + std::string(name) + " line of " + path + " is damaged";
            throw RunError(5, "The " + std::string(name) + " line of '" + path + "' is damaged");
        }
        return value;
    };
    const CamValue key = read("PasswordKey");
    if (IsSet(key))
        PasswordKey = key.toText();
    const CamValue password = read("DefaultPassword");
    if (password.isEmpty()) {
        newMainIniRefused_ = path + " gives no DefaultPassword";
        return;
    }
    DefaultPassword = password.toText();
    newMainIniRefused_.clear();
}

std::string Configuration::MainIniTemplate()
{
    // The store enciphers the default password, so the bytes always match the
    // store's own record form and the configured key.
    std::unique_ptr<QTemporaryDir> dir;
    try {
        dir = MakeScratchFolder();
    } catch (const rt::RuntimeError& e) {
        throw RunError(
            e.Number(), "the default password could not be enciphered: " + e.Description());
    }
    const std::string tmp = dir->filePath("password.ini").toStdString();
    auto writer = p_.stores.Create();
    writer->SetFilename(tmp);
    try {
        writer->EntryCreateOrReplace("General", "Password", CamValue(DefaultPassword), PasswordKey);
        writer->Save();
    } catch (const rt::RuntimeError& e) {
        // The store enciphers while it saves: a key it does not take fails here.
        throw RunError(e.Number(),
            "the default password could not be enciphered with the PasswordKey of " +
                ProgramFolderPath("/kestrum.ini") + ": " + e.Description(),
            e.Source());
    }
    auto reader = p_.stores.Create();
    reader->SetFilename(tmp);
    reader->Load();
    CamValue record = reader->EntryGet("General", "Password");
    const auto* bytes = record.get<CamValue::Bytes>();
    if (!bytes)
        throw RunError(kErrTypeMismatch, "The default password could not be enciphered");
    return "[General]\r\n"
           "\tPrivateConfig = s\"\"\r\n"
           "\tLanguageConfig = s\"english\"\r\n"
           "\tUserName = s\"admin\"\r\n"
           "\tPassword = a " +
        std::to_string(bytes->size()) + " 1 " + HexBytes(*bytes) + "\r\n";
}

void Configuration::LoadConfig(std::int16_t& failed, std::int16_t mode, ProfileAside&& profile)
{
    chosen_ = std::move(profile);
    LoadConfig(failed, mode);
    chosen_.reset();
}

void Configuration::LoadConfig(std::int16_t& failed, std::int16_t mode)
{
    failed = 0;
    try {
        const std::string mainPath = MainIniPath();
        if (!FileExists(mainPath)) {
            // Every reason a first start cannot make main.ini ends it here,
            // in one box: a login without main.ini would take nobody.
            const std::string why =
                newMainIniRefused_.empty() ? WriteNewMainIni(mainPath) : newMainIniRefused_;
            if (!why.empty()) {
                qCWarning(klog::mainwindow).noquote()
                    << "no main.ini made:" << QString::fromStdString(why);
                const char last = why.back();
                MsgBox("Can not create " + mainPath + ": " + why +
                        (last == '.' || last == '!' ? "" : ".") +
                        " A first start makes main.ini in the program folder, with the login "
                        "password DefaultPassword of kestrum.ini enciphered with its PasswordKey; "
                        "mend what is named and start the program again.",
                    vbCritical, "Kestrum");
                failed = 1;
                return;
            }
        } else {
            KeepToItsOwner(mainPath);
        }
        CreateStoresOnFirstUse();
        MainIni->SetFilename(mainPath);
        // Until main.ini has been read whole, nothing typed may log in.
        PasswordUnreadable = true;
        MainIniUnread = true;
        try {
            MainIni->Load();
            MainIniUnread = false;
        } catch (const rt::RuntimeError& e) {
            // main.ini is saved by the program, so one that cannot be read
            // whole is not used and nobody logs in; but the login window
            // still shows its texts, so that the operator can read and end it.
            LanguageConfig = LanguageOfUnreadMainIni(mainPath);
            p_.surface.UseLanguage(LanguageConfig);
            if (FileExists(LanguagePath(LanguageConfig)))
                ReadLanguageTable();
            throw RunError(e.Number(),
                e.Description() + " Nobody can log in while main.ini cannot be read.", e.Source());
        }

        LanguageConfig = MainIni->EntryGet("General", "LanguageConfig").toText();
        p_.surface.UseLanguage(LanguageConfig);
        const std::string langPath = LanguagePath(LanguageConfig);
        if (!IsSafeLanguageName(LanguageConfig) || !FileExists(langPath)) {
            const std::string text = LanguageConfig == "japanese"
                ? langPath + " 言語ファイルが見つかりません。"
                : "Can not find " + langPath;
            MsgBox(text, vbCritical, "Kestrum");
            failed = 1;
            return;
        }
        ReadLanguageTable();

        ReadOptions();

        std::string profile = PrivateConfig;
        if (mode == 0) {
            BuildColumnTable();
            std::string path;
            if (LoadLastConfiguration == 1)
                path = MainIni->EntryGet("General", "PrivateConfig").toText();
            profile = !path.empty() && FileExists(path) ? path : TemplatePath();
        } else if (mode == 1) {
            const std::string path = MainIni->EntryGet("General", "PrivateConfig").toText();
            profile = !path.empty() && FileExists(path) ? path : TemplatePath();
        }
        std::optional<ProfileAside> chosen = std::exchange(chosen_, std::nullopt);
        if (chosen)
            profile = chosen->path;

        // The path changes only together with the profile it names, so that a
        // later save never writes one profile under another's path. At
        // start-up there is no other profile: the path stands for the failure.
        if (PrivateConfig.empty())
            PrivateConfig = profile;
        // A profile whose cameras do not all read is not used: a save would
        // delete the cameras it holds, or write others into it. The template
        // stands in for it, as for a last profile that is gone.
        ProfileAside aside = chosen ? std::move(*chosen) : ReadProfile(profile);
        if (aside.refusal && profile != TemplatePath()) {
            qCWarning(klog::mainwindow).noquote()
                << "profile not used:" << QString::fromStdString(aside.refusal->Text());
            MsgBox(aside.refusal->Text() + "\n\nThe profile is left as it is; the template " +
                    TemplatePath() + " is used in its place.",
                vbCritical, "LoadConfig");
            aside = ReadProfile(TemplatePath());
        }
        if (aside.refusal)
            throw RunError(kErrTypeMismatch, aside.refusal->Text());
        TakeProfile(std::move(aside));
        SetUpControls(mode);
    } catch (const rt::RuntimeError& e) {
        MsgBox(rt::ErrorBoxText(e.Number(), e.Description()), vbOKOnly, "LoadConfig");
    } catch (const std::exception& e) {
        MsgBox(rt::ErrorBoxText(5, e.what()), vbOKOnly, "LoadConfig");
    }
}

std::string Configuration::WriteNewMainIni(const std::string& mainPath)
{
    std::string text;
    try {
        text = MainIniTemplate();
    } catch (const rt::RuntimeError& e) {
        return e.Description();
    }
    // Whole or not at all: a main.ini cut short would lack its Password line,
    // and a missing password logs in with an empty one. Unbuffered, so that a
    // short write shows in the count written.
    QSaveFile file(QString::fromStdString(mainPath));
    const auto failed = [&file] {
        return "it could not be written: " + file.errorString().toStdString();
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !file.setPermissions(kOwnerOnly))
        return failed();
    const qint64 written = file.write(text.data(), static_cast<qint64>(text.size()));
    if (written != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return "it could not be written: only " + std::to_string(std::max<qint64>(written, 0)) +
            " of its " + std::to_string(text.size()) + " bytes were taken";
    }
    if (!file.commit())
        return failed();
    return {};
}

std::string Configuration::LanguageOfUnreadMainIni(const std::string& mainPath)
{
    // Only for the texts of the login: the name is taken as far as the file
    // can be read, and used only when its table is there.
    try {
        auto copy = p_.stores.Create();
        LoadReadOnlySettings(*copy, mainPath);
        const std::string name = copy->EntryGet("General", "LanguageConfig").toText();
        if (IsSafeLanguageName(name) && FileExists(LanguagePath(name)))
            return name;
    } catch (const rt::RuntimeError& e) {
        qCWarning(klog::mainwindow).noquote()
            << "no language read from main.ini:" << QString::fromStdString(e.Description());
    }
    return "english";
}

void Configuration::ReadLanguageTable()
{
    // A table that cannot be read is told, and the English one stands in for
    // it: the options after it are read all the same, so that the login works.
    const std::string path = LanguagePath(LanguageConfig);
    try {
        LoadReadOnlySettings(*LanguageTable, path);
        return;
    } catch (const rt::RuntimeError& e) {
        MsgBox(rt::ErrorBoxText(e.Number(), e.Description()), vbOKOnly, "LoadConfig");
    }
    const std::string english = LanguagePath("english");
    if (english == path || !FileExists(english))
        return;
    try {
        LoadReadOnlySettings(*LanguageTable, english);
        qCWarning(klog::mainwindow).noquote()
            << "the English language table stands in for" << QString::fromStdString(path);
    } catch (const rt::RuntimeError& e) {
        qCWarning(klog::mainwindow).noquote()
            << "no language table read:" << QString::fromStdString(e.Description());
    }
}

void Configuration::ReadOptions()
{
    UserName = MainIni->EntryGet("General", "UserName").toText();
    PasswordUnreadable = false;
    try {
        const CamValue stored = MainIni->EntryGet("General", "Password", PasswordKey);
        // The reader drops a damaged line, and a missing entry reads as the
        // empty password: a line that is there but did not load is as
        // undecipherable as a record that does not decipher.
        if (stored.isEmpty() && HasEntryLine(ReadBytes(MainIniPath()), "General", "Password"))
            throw RunError(5,
                "Error decrypting 'General##__##Password'! The Password line of '" + MainIniPath() +
                    "' is damaged");
        Password = stored.toText();
    } catch (...) {
        // Nothing typed may match a password that could not be read.
        Password.clear();
        PasswordUnreadable = true;
        throw;
    }

    auto number = [](const CamValue& v, std::int32_t missing) {
        return IsSet(v) ? v.toLong() : missing;
    };
    LoadLastConfiguration = number(MainIni->EntryGet("General", "LoadLastConfiguration"), 0);
    UseOverWrite = number(MainIni->EntryGet("General", "UseOverWrite"), 0);
    OverWriteMode = number(MainIni->EntryGet("General", "OverWriteMode"), 0);
    DiskReservedSpace = number(MainIni->EntryGet("General", "DiskReservedSpace"), 1000);
    if (DiskReservedSpace < 500)
        DiskReservedSpace = 1000;
    OverWriteTime = number(MainIni->EntryGet("General", "OverWriteTime"), 1440);
    const CamValue keep = MainIni->EntryGet("General", "KeepMotionFile");
    KeepMotionFile = !IsSet(keep) || keep.toText() == "ENABLE" ? 1 : 0;
    ProxyFlag = CamValue(number(MainIni->EntryGet("General", "ProxyFlag"), 0)).toInteger();
    ProxyHost = MainIni->EntryGet("General", "ProxyHost").toText();
    ProxyPort = ProxyPortFromStored(number(MainIni->EntryGet("General", "ProxyPort"), 0));
}

void Configuration::BuildColumnTable()
{
    const CamValue stored = MainIni->EntryGet("General", "NumOfColumn");
    if (!IsSet(stored)) {
        NumOfColumn = 6;
        for (int j = 0; j < 6; ++j)
            ColumnTable[static_cast<std::size_t>(j)].Key = kDefaultColumnKeys[j];
    } else {
        const std::int16_t count = stored.toInteger();
        if (count < 0 || count > kMaxColumns)
            throw RunError(kErrSubscript, "Subscript out of range");
        NumOfColumn = count;
        for (int j = 0; j < count; ++j)
            ColumnTable[static_cast<std::size_t>(j)].Key =
                ProfileIni->EntryGet("Column", "Column" + std::to_string(j)).toText();
    }
    for (int j = 0; j < NumOfColumn; ++j) {
        auto& column = ColumnTable[static_cast<std::size_t>(j)];
        for (int d = 0; d < 6; ++d)
            if (column.Key == kDefaultColumnKeys[d])
                column.Caption = LangText("frmMain", kDefaultColumnCaptions[d]);
        column.Width = 100;
        column.Hidden = false;
    }
}

ProfileAside Configuration::ReadProfile(const std::string& path)
{
    auto store = p_.stores.Create();
    store->SetFilename(path);
    try {
        store->Load();
    } catch (const rt::RuntimeError& e) {
        ProfileAside unread;
        unread.path = path;
        unread.refusal = ProfileRefusal {path, {}, e.Description()};
        return unread;
    }
    // The bytes show how each value was written, which the values read do not.
    const std::string text = ReadBytes(path);
    return ReadProfileAside(std::move(store), path, text);
}

void Configuration::TakeProfile(ProfileAside&& profile)
{
    ProfileIni = std::move(profile.store);
    PrivateConfig = profile.path;
    p_.surface.SetToolbarVisible(profile.toolbar);
    p_.surface.SetStatusBarVisible(profile.statusbar);
    ReadCameras(profile);
}

void Configuration::ReadCameras(const ProfileAside& profile)
{
    const int declared = static_cast<int>(profile.cameras.size());
    // The count grows with each row filled, so that it never counts a row
    // that was not filled.
    NumOfCamera = 0;
    declaredSections_ = std::max<int>(declaredSections_, declared);
    std::int16_t k = 0;
    for (int i = 0; i < declared && k < kMaxCameras; ++i) {
        const auto& values = profile.cameras[static_cast<std::size_t>(i)];
        if (i > 0) {
            const CamValue& mac = values[SysMACAddress];
            bool duplicate = false;
            if (!mac.isEmpty()) {
                const std::string text = mac.toText();
                for (int r = 0; r < k && !duplicate; ++r)
                    duplicate =
                        CamTable[static_cast<std::size_t>(r)].Prop[SysMACAddress].Value.toText() ==
                        text;
            }
            if (duplicate)
                continue;
        }
        for (std::int16_t j = 0; j < kNumProperties; ++j)
            PutNewSetting(k, j, values[static_cast<std::size_t>(j)]);
        CamTable[static_cast<std::size_t>(k)].Prop[CtrlIndex].Value = CamValue(k);
        NumOfCamera = ++k;
    }
}

void Configuration::SetUpControls(std::int16_t mode)
{
    for (int i = 0; i < NumOfCamera; ++i) {
        auto& prop = CamTable[static_cast<std::size_t>(i)].Prop;
        cam(i).NotifyOption(200);
        cam(i).NotifyWindow(p_.surface.WindowHandle());
        cam(i).NotifyID(i);
        // The row with a place for its sign: "Email 0.jpg".
        cam(i).EMailImageFile(AlertPictureFile(i));
        cam(i).Rotation(prop[RotateAngle].Value.toLong());
        cam(i).RecordRate(prop[AVIRecordingKBytes].Value.toLong());
        cam(i).DateStamp(prop[DisplayDateMode].Value.toLong());
        cam(i).MotionLevel(prop[MotionSensitivity].Value.toLong());
        std::int32_t motion = prop[MotionDetectMode].Value.toLong() & ~2;
        prop[MotionDetectMode].Value = CamValue(motion);
        cam(i).MotionActions(motion & 4);
        if (UseOverWrite == 1)
            prop[DriverIndex].Value = CamValue(static_cast<std::int16_t>(1));
        if (mode == 1) {
            if (prop[RecordingActionMode].Value.toLong() == 2)
                motion |= 2;
            else
                motion &= ~2;
            prop[MotionDetectMode].Value = CamValue(motion);
            cam(i).MotionActions(prop[UseMotionDetect].Value.toLong() == 1 ? motion : (motion & 4));
        }
    }
}

bool Configuration::SaveConfig(const std::string& path)
{
    lastSaveError_.clear();
    const std::string previousPath = PrivateConfig;
    bool mainIniSaved = false;
    try {
        CreateStoresOnFirstUse();
        if (!path.empty())
            PrivateConfig = path;
        MainIni->EntryCreateOrReplace("General", "PrivateConfig", CamValue(PrivateConfig));
        MainIni->EntryCreateOrReplace("General", "DiskReservedSpace", CamValue(DiskReservedSpace));
        MainIni->EntryCreateOrReplace("General", "ProxyFlag", CamValue(ProxyFlag));
        MainIni->EntryCreateOrReplace("General", "ProxyHost", CamValue(ProxyHost));
        MainIni->EntryCreateOrReplace("General", "ProxyPort", StoredProxyPort(ProxyPort));

        ProfileIni->EntryCreateOrReplace("General", "Version", CamValue("3.42"));
        ProfileIni->EntryCreateOrReplace(
            "General", "Toolbar", CamValue(p_.surface.ToolbarVisible()));
        ProfileIni->EntryCreateOrReplace(
            "General", "Statusbar", CamValue(p_.surface.StatusBarVisible()));
        ProfileIni->EntryCreateOrReplace("Camera", "NumOfCamera", CamValue(NumOfCamera));
        for (int i = 0; i < NumOfCamera; ++i) {
            const std::string section = std::to_string(i);
            auto& record = CamTable[static_cast<std::size_t>(i)];
            for (int j = 0; j < kNumProperties; ++j) {
                auto& prop = record.Prop[static_cast<std::size_t>(j)];
                if (prop.Value.isDate())
                    prop.Value = CamValue(prop.Value.toText());
                ProfileIni->EntryCreateOrReplace(section, prop.Name, ProfileValue(record, j));
            }
        }
        // Deleted cameras must not stay in the file with their logins.
        const int stale = std::min(
            std::max(declaredSections_, static_cast<int>(kMaxCameras)), kMaxSectionsCleaned);
        for (int i = std::max<int>(NumOfCamera, 0); i < stale; ++i) {
            const std::string section = std::to_string(i);
            for (int j = 0; j < kNumProperties; ++j)
                while (ProfileIni->EntryDelete(section, CamPropertyName(j))) {
                }
        }
        declaredSections_ = NumOfCamera;

        MainIni->Save();
        mainIniSaved = true;
        ProfileIni->SaveAs(PrivateConfig);
        return true;
    } catch (const rt::RuntimeError& e) {
        lastSaveError_ = rt::ErrorBoxText(e.Number(), e.Description());
    } catch (const std::exception& e) {
        lastSaveError_ = rt::ErrorBoxText(5, e.what());
    }
    qCWarning(klog::mainwindow).noquote()
        << "the profile was not saved:" << QString::fromStdString(lastSaveError_);
    // A failed save keeps the profile under the path it had.
    if (PrivateConfig != previousPath) {
        PrivateConfig = previousPath;
        try {
            if (MainIni) {
                MainIni->EntryCreateOrReplace("General", "PrivateConfig", CamValue(PrivateConfig));
                // Already on disk naming the profile that was not written.
                if (mainIniSaved)
                    MainIni->Save();
            }
        } catch (const std::exception&) {
        }
    }
    return false;
}

}  // namespace kestrum
