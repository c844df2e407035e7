/*
 * Carries the program options between the globals and the text fields of the options dialog.
 * OptionsFromProgram fills the fields and ValidateOptions returns the first failure it meets.
 * StoreOptions converts the fields, saves main.ini and only then assigns the globals, so a failed
 * save leaves the running options as they were. Apart from the proxy port's width it checks no
 * ranges itself, so ValidateOptions has to pass first.
 */
#include "app/mainwindow/OptionsLogic.h"

#include "app/program/CamAccess.h"
#include "app/mainwindow/ProxyPort.h"
#include "app/program/modGlobals.h"
#include "app/program/StorableText.h"
#include "app/recording/Recording.h"
#include "platform/runtime/Conversions.h"

#include <cmath>
#include <exception>

namespace kestrum {

namespace {

bool IsNumericText(const std::string& text)
{
    return rt::IsNumeric(QString::fromStdString(text));
}
double ValueOf(const std::string& text)
{
    return rt::Val(QString::fromStdString(text));
}
// Halves go to the even neighbour, without the 16-bit overflow of the
// conversion, so that a large number is refused rather than an error.
double Rounded(const std::string& text)
{
    // In the default rounding mode 0.5 gives 0 and 1.5 gives 2, so a typed port of 0.5 gets the
    // message for port 0.
    return std::nearbyint(ValueOf(text));
}

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Cuts a text of limit or more characters to its last keep ones. With 5 and 4, " 5000" becomes
// "5000", while " 500" is short enough to keep its leading space.
std::string KeptTail(const std::string& text, std::size_t limit, std::size_t keep)
{
    // Counted in characters, not bytes.
    const QString q = QString::fromStdString(text);
    return q.size() >= static_cast<qsizetype>(limit)
        ? q.right(static_cast<qsizetype>(keep)).toStdString()
        : text;
}

bool PortInRange(double port)
{
    return port >= 1 && port <= kHighestPort;
}

struct ProgramOptions {
    std::string userName, password, proxyHost;
    std::int32_t loadLast, useOverWrite, overWriteMode, reserved, overWriteTime, keepMotion,
        proxyPort;
    std::int16_t proxyFlag;
};

ProgramOptions Current()
{
    // Filled by position, so the order must match the members of ProgramOptions; two swapped
    // values of the same type would still compile. A new option needs an entry in the struct, here
    // and in Assign.
    return {UserName, Password, ProxyHost, LoadLastConfiguration, UseOverWrite, OverWriteMode,
        DiskReservedSpace, OverWriteTime, KeepMotionFile, ProxyPort, ProxyFlag};
}

void Assign(const ProgramOptions& o)
{
    UserName = o.userName;
    Password = o.password;
    ProxyHost = o.proxyHost;
    LoadLastConfiguration = o.loadLast;
    UseOverWrite = o.useOverWrite;
    OverWriteMode = o.overWriteMode;
    DiskReservedSpace = o.reserved;
    OverWriteTime = o.overWriteTime;
    KeepMotionFile = o.keepMotion;
    ProxyPort = o.proxyPort;
    ProxyFlag = o.proxyFlag;
}

}  // namespace

std::string ReservedSpaceTyped(const std::string& text)
{
    return KeptTail(text, 5, 4);
}
std::string RecycleTimeTyped(const std::string& text)
{
    return KeptTail(text, 4, 3);
}

OptionsFields OptionsFromProgram()
{
    OptionsFields f;
    f.UserName = UserName;
    // Both fields start out equal, so a password the operator does not touch passes the comparison
    // in ValidateOptions.
    f.Password = f.Confirm = Password;
    f.ProxyOn = ProxyFlag != 0;
    f.ProxyHost = ProxyHost;
    f.ProxyPort = std::to_string(ProxyPort);
    f.LoadConfiguration = LoadLastConfiguration != 0;
    // The option is held in sixtieths of the unit shown: 7200 is shown as 120. The division drops
    // a remainder.
    f.RecycleTime = RecycleTimeTyped(" " + std::to_string(OverWriteTime / 60));
    f.ReservedSpace = ReservedSpaceTyped(" " + std::to_string(DiskReservedSpace));
    f.AlwaysKeep = KeepMotionFile != 0;
    f.RecycleByTime = OverWriteMode == 0;
    f.UseRecycle = UseOverWrite == 1;
    return f;
}

std::optional<OptionsFailure> ValidateOptions(const OptionsFields& f)
{
    const auto text = [](const char* section, const char* key) { return LangText(section, key); };
    if (f.ProxyOn && (Trimmed(f.ProxyHost).empty() || !IsNumericText(f.ProxyPort)))
        return OptionsFailure {
            text("frmOptions", "str_frmOptions_Msg3"), TabNetworking, "txtProxyHost"};
    // A port must be one a connection can use: 1 to 65535. Port 0 has a
    // message of its own; any other number outside that range (a negative
    // one too, which no connection could use) gets the range.
    if (f.ProxyOn && Rounded(f.ProxyPort) == 0)
        return OptionsFailure {
            text("frmOptions", "str_frmOptions_Msg4"), TabNetworking, "txtProxyPort"};
    if (f.ProxyOn && !PortInRange(Rounded(f.ProxyPort)))
        return OptionsFailure {
            text("frmOptions", "str_frmOptions_Msg5"), TabNetworking, "txtProxyPort"};
    // The host is stored with the proxy off as well.
    if (!IsStorableText(f.ProxyHost))
        return OptionsFailure {
            text("frmOptions", "str_frmOptions_Msg6"), TabNetworking, "txtProxyHost"};
    if (f.UserName.empty())
        return OptionsFailure {
            text("frmOptions", "str_frmOptions_Msg1"), TabAccount, "txtUserName"};
    if (!IsStorableText(f.UserName))
        return OptionsFailure {
            text("frmOptions", "str_frmOptions_Msg6"), TabAccount, "txtUserName"};
    if (f.Password != f.Confirm)
        return OptionsFailure {
            text("frmOptions", "str_frmOptions_Msg2"), TabAccount, "txtPassword", true};
    // The limits apply to the number as typed, before rounding: 499.6 is refused although it would
    // round to 500.
    if (!IsNumericText(f.ReservedSpace) || ValueOf(f.ReservedSpace) < 500 ||
        ValueOf(f.ReservedSpace) > 5000)
        return OptionsFailure {"Invalid value.\r\nThe value should between 500 and 5000.",
            TabSystem, "txtAVIDiskReservedSpace"};
    // Here the rounded number is tested, the same one StoreOptions keeps: 0.6 passes as 1 and
    // 240.4 as 240, while 0.5 rounds to 0 and is refused.
    if (!IsNumericText(f.RecycleTime) || Rounded(f.RecycleTime) < 1 || Rounded(f.RecycleTime) > 240)
        return OptionsFailure {"Invalid value.\r\nThe value should between 1 and 240.", TabSystem,
            "txtRecycleTime", false, true};
    return std::nullopt;
}

std::optional<std::string> StoreOptions(const OptionsFields& f, ISettingsFile& mainIni)
{
    ProgramOptions next = Current();
    next.loadLast = f.LoadConfiguration ? 1 : 0;
    next.useOverWrite = f.UseRecycle ? 1 : 0;
    next.overWriteMode = f.RecycleByTime ? 0 : 1;
    // Reverses the division in OptionsFromProgram: 2 is stored as 120, and the highest valid
    // entry, 240, as 14400.
    next.overWriteTime = static_cast<std::int32_t>(Rounded(f.RecycleTime)) * 60;
    next.reserved = rt::CLng(ValueOf(f.ReservedSpace));
    next.userName = f.UserName;
    next.password = f.Password;
    next.proxyFlag = f.ProxyOn ? 1 : 0;
    next.proxyHost = f.ProxyHost;
    // With the proxy off the port is stored rounded and unchecked, as a
    // 16-bit number (a negative one reads back as the port it stands for);
    // only one that no 16-bit port field holds is refused.
    const double port = Rounded(f.ProxyPort);
    // Returns before the first entry is written, so neither main.ini nor the globals have changed.
    // Written as a negated range, the test would refuse a NaN too.
    if (!(port >= INT16_MIN && port <= kHighestPort))
        return "Overflow: the proxy port " + f.ProxyPort + " does not fit a port field";
    next.proxyPort = static_cast<std::int32_t>(port);
    next.keepMotion = f.AlwaysKeep ? 1 : 0;

    try {
        mainIni.EntryCreateOrReplace("General", "UserName", CamValue(next.userName));
        mainIni.EntryCreateOrReplace("General", "Password", CamValue(next.password), PasswordKey);
        mainIni.EntryCreateOrReplace("General", "LoadLastConfiguration", CamValue(next.loadLast));
        mainIni.EntryCreateOrReplace("General", "UseOverWrite", CamValue(next.useOverWrite));
        mainIni.EntryCreateOrReplace("General", "OverWriteMode", CamValue(next.overWriteMode));
        mainIni.EntryCreateOrReplace("General", "DiskReservedSpace", CamValue(next.reserved));
        mainIni.EntryCreateOrReplace("General", "OverWriteTime", CamValue(next.overWriteTime));
        mainIni.EntryCreateOrReplace("General", "ProxyFlag", CamValue(next.proxyFlag));
        mainIni.EntryCreateOrReplace("General", "ProxyHost", CamValue(next.proxyHost));
        mainIni.EntryCreateOrReplace("General", "ProxyPort", StoredProxyPort(next.proxyPort));
        mainIni.EntryCreateOrReplace(
            "General", "KeepMotionFile", CamValue(next.keepMotion == 1 ? "ENABLE" : "DISABLE"));
        // The entries above change only the settings in memory; this call writes them to disk, and
        // its failure is handled like that of an entry.
        mainIni.Save();
    } catch (const std::exception& e) {
        // The file on disk is untouched; drop the half-written entries in memory.
        PassOverStatement([&] { mainIni.Load(); });
        return std::string(e.what());
    }

    // Gives the global the port as it would read back from main.ini, so that a negative entry
    // means the same now as after a restart.
    next.proxyPort = ProxyPortFromStored(next.proxyPort);
    Assign(next);
    // Password now holds what was just saved, so CheckLogin can compare against it again instead
    // of refusing every password.
    PasswordUnreadable = false;
    // Tests the global just assigned, so it has to follow Assign. It runs on each successful store
    // with recycling on, not only when the option changes, and sets DriverIndex to 1 for all
    // cameras before the recording engine is told.
    if (UseOverWrite == 1) {
        for (int i = 0; i < NumOfCamera; ++i)
            SetCamLong(i, DriverIndex, 1);
        recording::RecyclingSwitchedOn();
    }
    return std::nullopt;
}

}  // namespace kestrum
