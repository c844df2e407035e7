/*
 * Searches the network for servers, hands a chosen one to the caller, and changes a server's
 * address once access is proved. Search fills the list and servers_, which maps each row back to
 * the control's own index; Add and GainAccess use that map to select a server before reading its
 * details. ChangeIPAddress runs GainAccess, the address dialog and a new Search in turn, then
 * finds the server again by its MAC. All of them share one control, whose InfoIndex decides which
 * server the Info calls describe.
 */
#include "app/cameralist/BrowseCamLogic.h"

#include "app/cameralist/CameraMaintenance.h"
#include "app/foundation/modHelpFunc.h"
#include "app/program/ProgramServices.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Logging.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Screen.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameralist {

namespace {
std::string DecToHex(const std::string& mac)
{
    return modHelpFunc::MACDecToHex(QString::fromStdString(mac)).toStdString();
}
}  // namespace

BrowseCamLogic::BrowseCamLogic(BrowseCamServices services) : s_(std::move(services))
{
}

void BrowseCamLogic::Search()
{
    kcam::Gif89a& c = s_.camTemp;
    s_.list.Clear();
    {
        HourglassScope hourglass;
        c.SearchServers();
    }
    // Cleared along with the list, because rows start again from 0.
    servers_.clear();
    const int count = c.InfoCount();
    for (int i = 0; i < count; ++i) {
        c.InfoIndex(i);
        // Listed, a MAC text that is no MAC address would lead the login and
        // the address change to whichever device owns the MAC shown.
        const std::string mac = c.InfoMACAddress();
        std::string macHex;
        if (const auto error = rt::PassOver([&] { macHex = DecToHex(mac); })) {
            qCWarning(klog::cameralist)
                << "search: server at" << c.InfoIPAddress().c_str() << "passed over, its MAC text"
                << mac.c_str() << "is no MAC address:" << error->Description().c_str();
            continue;
        }
        // The row is the count of servers kept so far, not i. If server 1 of 0, 1, 2 is passed
        // over, servers_ becomes {0, 2}, and row 1 stands for server 2.
        const int row = static_cast<int>(servers_.size());
        servers_.push_back(i);
        s_.list.AddRow(row, c.InfoServerName());
        // Column 1 holds the MAC in hex and column 2 the address; Add and ChangeIPAddress read
        // them back from there.
        s_.list.SetCell(row, 1, macHex);
        s_.list.SetCell(row, 2, c.InfoIPAddress());
    }
}

int BrowseCamLogic::ServerOfRow(int row) const
{
    // A list the search did not fill names the servers in their own order.
    if (row < 0 || row >= static_cast<int>(servers_.size()))
        return row;
    return servers_[static_cast<std::size_t>(row)];
}

bool BrowseCamLogic::Add()
{
    const int row = s_.list.SelectedRow();
    if (row < 0) {
        MsgBox(
            LangText("frmBrowseCam", "str_frmBrowseCam_Msg1"), vbExclamation | vbOKOnly, "Kestrum");
        return false;
    }
    kcam::Gif89a& c = s_.camTemp;
    // Must come before the reads below, which describe the selected server.
    c.InfoIndex(ServerOfRow(row));
    members.MACAddress = c.InfoMACAddress();
    members.HWVersion = c.InfoHWVersion();
    members.ROMVersion = c.InfoROMVersion();
    members.FWVersion = c.InfoFWVersion();
    members.IPAddress = s_.list.Cell(row, 2);
    members.UpTime = std::to_string(c.InfoUpTime());
    members.ServerModel = c.InfoServerModel();
    members.ServerName = c.InfoServerName();
    members.Location = c.InfoLocation();
    members.ServerStatus = std::to_string(c.InfoServerStatus());
    members.Protocol = c.InfoProtocol();
    members.Cancel = false;
    return true;
}

// Proves administrator access in one of two ways: through the web address if the server answers
// the probe, otherwise through its MAC. findMac receives the MAC in the list's hex form, for
// finding the server after the change.
bool BrowseCamLogic::GainAccess(
    int row, const std::string& ip, const std::string& macHex, std::string& findMac)
{
    kcam::Gif89a& c = s_.camTemp;
    // The checks below ask the server as nobody, not with a login left from
    // an earlier change.
    c.LoginUserName("");
    c.LoginStoredPassword("");
    c.UseProxy(ProxyFlag);
    c.ProxyServer(ProxyHost);
    c.ProxyServerPort(ProxyPort);
    c.ServerAddress(ip);
    // The list shows the MAC in hex, while the control takes the decimal form.
    c.ServerMACAddress(modHelpFunc::MACHexToDec(QString::fromStdString(macHex)).toStdString());
    ProxyFlag = c.UseProxy();

    if (c.ProbeServer() == -1) {
        // No login here reads the configuration of a protected server: the
        // administrator's name comes with the server's information.
        c.InfoIndex(-1);
        const std::string adminID = c.InfoAdminID();
        // Switches from the probed server, which gave the administrator's name, to the entry of
        // the last search, which gives the MAC.
        c.InfoIndex(ServerOfRow(row));
        const std::string mac = c.InfoMACAddress();
        c.ServerMACAddress(mac);
        findMac = DecToHex(mac);
        c.GetConfig();
        c.LoginMode(0);
        // A server without an administrator password is open to anyone.
        if (c.AccessLevel() != 3) {
            kui::SetMousePointer(vbDefault);
            if (s_.checkPassword.AskCancelled(AdminLoginCheck(c, adminID)))
                return false;
        }
        return true;
    }
    findMac = macHex;
    const std::int16_t level = c.MACAccessLevel();
    if (level == 3)
        return true;
    // Level 3 has already passed, and only level 2 leads to a login prompt; other levels are
    // refused without a message.
    if (level != 2)
        return false;
    kui::SetMousePointer(vbDefault);
    LoginAnswer answer = s_.login.Ask();
    if (answer.Cancel)
        return false;
    // Only an administrator login will do: a user account, answered with 2, may not change the
    // address.
    return c.MACLogin(answer.UserName, answer.Password) == 3;
}

void BrowseCamLogic::ChangeIPAddress()
{
    const int row = s_.list.SelectedRow();
    if (row < 0)
        return;
    const std::string ip = s_.list.Cell(row, 2);
    const std::string macHex = s_.list.Cell(row, 1);
    std::string findMac;
    bool access = false;
    {
        // Ends before the address dialog opens, so that the dialog does not appear under the
        // hourglass.
        HourglassScope hourglass;
        access = GainAccess(row, ip, macHex, findMac);
    }
    if (!access)
        return;

    const ChangeIPAnswer change = s_.changeIP.Ask(ip, macHex);
    if (change.Cancel)
        return;
    // Lets the windows repaint after the dialog has closed, since the wait below blocks them.
    DoEvents();
    {
        HourglassScope hourglass;
        // Gives the server time to come back under its new address before the search.
        rt::Sleep(5000);
    }
    DoEvents();

    // Rebuilds the list and servers_, so the row taken above no longer identifies the server.
    Search();
    if (s_.list.Count() > 0) {
        // Both MAC and new address must match; without a match the first row is selected.
        int found = 0;
        for (int i = 0; i < s_.list.Count(); ++i) {
            if (s_.list.Cell(i, 1) == findMac && s_.list.Cell(i, 2) == change.IPAddress) {
                found = i;
                break;
            }
        }
        s_.list.SelectRow(found);
    }
}

}  // namespace kestrum::cameralist
