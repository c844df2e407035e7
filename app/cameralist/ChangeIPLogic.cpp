/*
 * Checks the addresses typed into the change-address dialog and sends them to the camera. OK reads
 * the boxes, turns down bad input through Refuse, probes whether the new address is already in
 * use, and only then fills members and sets the address. Until that point a refusal leaves members
 * as they were.
 */
#include "app/cameralist/ChangeIPLogic.h"

#include "app/cameralist/CameraListRules.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/foundation/modHelpFunc.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameralist {

ChangeIPLogic::ChangeIPLogic(ChangeIPServices services) : s_(std::move(services))
{
}

// Returning false lets OK show the message, select the faulty box and leave in one statement.
bool ChangeIPLogic::Refuse(const std::string& text, ChangeIPField field, int icon)
{
    MsgBox(text, icon | vbOKOnly, "Kestrum");
    s_.boxes.SelectAll(field);
    return false;
}

bool ChangeIPLogic::OK()
{
    const auto lang = [this](const char* key) { return LangText("frmChangeIPAddress", key); };
    const std::string crlf = "\r\n";
    const std::string ip = s_.boxes.Text(ChangeIPField::IPAddress);
    const std::string mask = s_.boxes.Text(ChangeIPField::SubnetMask);
    const std::string gateway = s_.boxes.Text(ChangeIPField::DefaultGateway);
    if (ip.empty())
        return Refuse(lang("str_frmChangeIPAddress_Msg1"), ChangeIPField::IPAddress, vbExclamation);
    if (mask.empty())
        return Refuse(
            lang("str_frmChangeIPAddress_Msg2"), ChangeIPField::SubnetMask, vbExclamation);
    // Begins with a line break, so it forms the second line of each format refusal below.
    const std::string notAddress = crlf + lang("str_frmChangeIPAddress_Msg4");
    if (!IsAddressText(ip))
        return Refuse(lang("str_frmChangeIPAddress_Msg3") + notAddress, ChangeIPField::IPAddress,
            vbExclamation);
    if (!IsAddressText(mask))
        return Refuse(lang("str_frmChangeIPAddress_Msg5") + notAddress, ChangeIPField::SubnetMask,
            vbExclamation);
    // A gateway, when given, is an address like the others.
    if (!gateway.empty() && !IsAddressText(gateway))
        return Refuse(lang("str_frmChangeIPAddress_Msg3") + notAddress,
            ChangeIPField::DefaultGateway, vbExclamation);

    // A probe that cannot be asked counts as an answer: nothing is sent.
    const bool taken = rt::CountsAsMet([&] {
        PrepareConnection(s_.camProbe, ip);
        // A result of -1 means that a server answered, so the address is taken.
        return s_.camProbe.ProbeServer() == -1;
    });
    if (taken)
        return Refuse(
            ip + crlf + LangText("General", "str_Msg3"), ChangeIPField::IPAddress, vbCritical);

    // Stays 0 if the call below raises, which then counts as a failure.
    std::int16_t r = 0;
    rt::PassOver([&] {
        s_.camTemp.ServerMACAddress(
            modHelpFunc::MACHexToDec(QString::fromStdString(members.MACAddress)).toStdString());
    });
    members.IPAddress = ip;
    members.SubnetMask = mask;
    members.DefaultGateway = gateway;
    rt::PassOver([&] {
        // The call works on copies, so members keep the values as typed whatever it does to its
        // arguments.
        std::string a = members.IPAddress, m = members.SubnetMask, g = members.DefaultGateway;
        r = s_.camTemp.SetIPAddress(a, m, g);
    });
    if (r != 0) {
        members.Success = true;
    } else {
        MsgBox(lang("str_frmChangeIPAddress_Msg6"), vbExclamation | vbOKOnly, "Kestrum");
        members.Success = false;
    }
    members.Cancel = false;
    // True means the input was accepted and the change attempted, even when r is 0; callers learn
    // the outcome from members.Success.
    return true;
}

}  // namespace kestrum::cameralist
