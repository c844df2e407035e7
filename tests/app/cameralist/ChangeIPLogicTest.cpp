// The checks of the address-change dialog's OK and the password prompt's
// verdicts, against fake controls.

#include "app/cameralist/ChangeIPLogic.h"
#include "app/cameralist/CheckPasswordLogic.h"

#include <gtest/gtest.h>

#include "platform/camera/DispValue.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameralist;
using namespace kestrum::testing;

namespace {

class Boxes : public ChangeIPBoxes {
public:
    // A field that a test leaves out reads as empty text, since [] creates it. That is how the
    // tests below omit the gateway.
    std::map<ChangeIPField, std::string> text;
    std::vector<ChangeIPField> selected;
    std::string Text(ChangeIPField f) override { return text[f]; }
    void SelectAll(ChangeIPField f) override { selected.push_back(f); }
};

// Two controls have separate duties: probe finds out whether the new address is already in use,
// and temp sends the change. The logic gets both along with the boxes, so it is declared after
// them.
class ChangeIPLogicTest : public ProgramFixture {
protected:
    FakeGif89a probe, temp;
    FakeServer probed;
    KeyTexts lang;
    Boxes boxes;
    kui::ScriptedMessageBoxes shown;
    ChangeIPLogic logic {ChangeIPServices {probe.Cam(), temp.Cam(), boxes}};
    std::vector<std::string> setIPCalls;
    // The result follows the -1 for true and 0 for false convention, so the default is a change
    // that succeeded.
    std::int16_t setIPResult = -1;

    ChangeIPLogicTest()
    {
        // No answer at the new address means that it is free, which is what a change needs.
        probed.probeAnswers = {false};
        ActAsServer(probe, probed);
        temp.On("SetIPAddress", [this](std::vector<VARIANT*>& args) {
            std::string ip, mask, gateway;
            kcam::ToText(args.at(0), &ip);
            kcam::ToText(args.at(1), &mask);
            kcam::ToText(args.at(2), &gateway);
            // The three arguments are joined with single spaces, so an empty gateway leaves a
            // space at the end.
            setIPCalls.push_back(ip + " " + mask + " " + gateway);
            // The result is read at the time of the call, so a test can alter setIPResult between
            // two runs of OK.
            return kcom::Variant(setIPResult);
        });
        logic.members.MACAddress = "00 80 F0 00 00 04";
    }
};

TEST_F(ChangeIPLogicTest, EntriesAreCheckedInOrder)
{
    // This second line is added only where an entry is badly formed, not where one is missing.
    const std::string msg4 = "\r\nfrmChangeIPAddress:str_frmChangeIPAddress_Msg4";
    struct Case {
        std::string ip, mask, gateway;
        std::string message;
        ChangeIPField field;
    } cases[] = {
        {"", "255.0.0.0", "", "frmChangeIPAddress:str_frmChangeIPAddress_Msg1",
            ChangeIPField::IPAddress},
        {"10.0.0.1", "", "", "frmChangeIPAddress:str_frmChangeIPAddress_Msg2",
            ChangeIPField::SubnetMask},
        {"192.168.0", "255.0.0.0", "", "frmChangeIPAddress:str_frmChangeIPAddress_Msg3" + msg4,
            ChangeIPField::IPAddress},
        {"299.1.1.1", "255.0.0.0", "", "frmChangeIPAddress:str_frmChangeIPAddress_Msg3" + msg4,
            ChangeIPField::IPAddress},
        {"10.0.0.1", "255.256.0.0", "", "frmChangeIPAddress:str_frmChangeIPAddress_Msg5" + msg4,
            ChangeIPField::SubnetMask},
        {"10.0.0.1", "255.0.0.0", "10.0.0.300",
            "frmChangeIPAddress:str_frmChangeIPAddress_Msg3" + msg4, ChangeIPField::DefaultGateway},
    };
    // Missing address and mask are reported before any format is checked. An address with three
    // parts fails, and so does a part above 255, such as 299, 256 or 300. The gateway may be empty
    // but is checked when given.
    for (const Case& c : cases) {
        boxes.text = {{ChangeIPField::IPAddress, c.ip}, {ChangeIPField::SubnetMask, c.mask},
            {ChangeIPField::DefaultGateway, c.gateway}};
        EXPECT_FALSE(logic.OK()) << c.ip;
        EXPECT_EQ(shown.Shown().back().prompt, c.message) << c.ip;
        EXPECT_EQ(shown.Shown().back().buttons, vbExclamation | vbOKOnly);
        EXPECT_EQ(boxes.selected.back(), c.field) << c.ip;
    }
    // Nothing is probed or sent until the entries have passed, and a refused OK leaves the dialog
    // counted as cancelled.
    EXPECT_EQ(probed.probes, 0);
    EXPECT_TRUE(setIPCalls.empty());
    EXPECT_TRUE(logic.members.Cancel);
}

TEST_F(ChangeIPLogicTest, TakenAddressIsRefused)
{
    // Something already answers at the wanted address, so OK must stop before the change is sent.
    probed.probeAnswers = {true};
    boxes.text = {{ChangeIPField::IPAddress, "10.0.0.7"}, {ChangeIPField::SubnetMask, "255.0.0.0"}};
    EXPECT_FALSE(logic.OK());
    EXPECT_EQ(shown.Shown().back().prompt, "10.0.0.7\r\nGeneral:str_Msg3");
    EXPECT_EQ(shown.Shown().back().buttons, vbCritical | vbOKOnly);
    EXPECT_EQ(probe.Value("ServerAddress"), "10.0.0.7");
    EXPECT_TRUE(setIPCalls.empty());
}

TEST_F(ChangeIPLogicTest, ChangeGoesByMacWithAnEmptyGateway)
{
    boxes.text = {{ChangeIPField::IPAddress, "10.0.0.8"}, {ChangeIPField::SubnetMask, "255.0.0.0"}};
    EXPECT_TRUE(logic.OK());
    EXPECT_EQ(setIPCalls, std::vector<std::string> {"10.0.0.8 255.0.0.0 "});
    // The spaced hexadecimal MAC address becomes dotted decimal: 80 is 128, F0 is 240 and 04 is 4.
    EXPECT_EQ(temp.Value("ServerMACAddress"), "0.128.240.0.0.4");
    EXPECT_EQ(temp.Count("ServerAddress"), 0) << "no address on the sending control";
    EXPECT_TRUE(logic.members.Success);
    EXPECT_FALSE(logic.members.Cancel);
    EXPECT_TRUE(shown.Shown().empty());

    // OK also returns true when the device refuses the change. Only Success tells the two outcomes
    // apart, so a caller has to look at it.
    setIPResult = 0;
    EXPECT_TRUE(logic.OK());
    EXPECT_FALSE(logic.members.Success);
    EXPECT_EQ(shown.Shown().back().prompt, "frmChangeIPAddress:str_frmChangeIPAddress_Msg6");
}

TEST(CheckPasswordLogicTest, TheCheckDecides)
{
    KeyTexts lang;
    kui::ScriptedMessageBoxes shown;
    CheckPasswordLogic prompt;
    std::vector<std::string> asked;
    // The prompt does not know the password itself: the caller supplies this check and the prompt
    // acts on its verdict.
    prompt.Password = [&](const std::string& typed) {
        asked.push_back(typed);
        return typed == "s3cret";
    };
    EXPECT_FALSE(prompt.OK("S3cret"));
    EXPECT_FALSE(prompt.Approbation);
    // A wrong password is not a cancel, so the user can try again on the same prompt, as the next
    // OK does.
    EXPECT_FALSE(prompt.Cancel);
    ASSERT_EQ(shown.Shown().size(), 1u);
    EXPECT_EQ(shown.Shown()[0].prompt, "frmCheckPassword:str_frmCheckPassword_Msg1");
    EXPECT_EQ(shown.Shown()[0].buttons, vbCritical | vbOKOnly);
    EXPECT_TRUE(prompt.OK("s3cret"));
    EXPECT_TRUE(prompt.Approbation);
    // The typed text reaches the check unchanged, including its capitals, once for each OK.
    EXPECT_EQ(asked, (std::vector<std::string> {"S3cret", "s3cret"}));
    // Cancelling after an accepted password withdraws the approval, so both flags are never true
    // together here.
    prompt.CancelPrompt();
    EXPECT_TRUE(prompt.Cancel);
    EXPECT_FALSE(prompt.Approbation);
}

}  // namespace
