// The motion dialog's rules of its number fields, what its loading shows and
// what its OK writes into the camera record.

#include "tests/app/propertydialog/FakeRecordControls.h"

#include "app/program/CamAccess.h"
#include "app/propertydialog/MotionSetting.h"
#include "tests/support/ProgramFixture.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::propertydialog;
using kestrum::test::FakeRecordControls;

namespace {

// Throws on a name without a rule, so a misspelt field in a case fails the test instead of going
// unchecked.
const NumberRule& Rule(const std::string& control)
{
    for (const NumberRule& r : NumberRules())
        if (control == r.control)
            return r;
    throw std::logic_error("no rule for " + control);
}

// The fake raises 35601 for a control it was not given, on writing as well as on reading, so a
// control that the loading or OK uses has to be listed here. The slider starts at 1 so that a test
// can tell whether the loading moved it.
FakeRecordControls MotionControls()
{
    FakeRecordControls c;
    for (const char* t : {"txtMailServer", "txtFrom", "txtTo", "txtSubject", "txtNextTime",
             "txtTrigger1sec", "txtTrigger1min", "txtTrigger2sec", "txtTrigger2min"})
        c.texts[t] = "";
    for (const char* b : {"chkMotion", "chkAlarm", "chkSendEMail", "ChkTrigger1", "ChkTrigger2"})
        c.checked[b] = false;
    c.positions["Slider1"] = 1;
    return c;
}

class MotionSetting : public kestrum::testing::ProgramFixture {
protected:
    MotionSetting()
    {
        // An empty value is put into each property of camera 1, which leaves defaults rather than
        // blanks: the last test finds Trigger1OnTime at 1 although nothing has set it.
        for (std::int16_t p = 0; p < kNumProperties; ++p)
            PutNewSetting(1, p, CamValue());
    }
    // A fixed time, so that the stored LastSendsec can be compared as text.
    const DateValue now = DateFromParts(2026, 12, 17, 11, 5, 9);
};

}  // namespace

TEST(MotionNumberRules, NoNumberIsReplacedAndBeyondTheRangeBringsTheMessage)
{
    // Three outcomes are possible: the text stands, it is replaced quietly because it is no
    // number, or it is replaced with the message because it is out of range. The quiet replacement
    // depends on the field: 0 for the mail wait, 1 for seconds and 5 for minutes. The range is
    // tested on the value rounded half to even, yet a text that passes keeps its fraction.
    const struct {
        const char* field;
        const char* text;
        const char* corrected;  // nullptr: the text stands
        bool message;
    } cases[] = {
        {"txtNextTime", "60", nullptr, false},
        {"txtNextTime", "70", "60", true},
        {"txtNextTime", "60.5", nullptr, false},  // rounds to 60
        {"txtNextTime", "61.5", "60", true},      // rounds to 62
        {"txtNextTime", "", "0", false},
        {"txtNextTime", "ten", "0", false},
        {"txtNextTime", "-5", nullptr, false},  // no lower bound for the mail wait
        {"txtNextTime", "99999", "60", true},
        {"txtTrigger1sec", "300", nullptr, false},
        {"txtTrigger1sec", "301", "300", true},
        {"txtTrigger1sec", " 0 ", nullptr, false},
        {"txtTrigger1sec", "-20", "0", true},
        {"txtTrigger1sec", "-0.5", nullptr, false},  // rounds to 0
        {"txtTrigger1sec", "-", "1", false},
        {"txtTrigger2sec", "-99999", "0", true},
        {"txtTrigger1min", "", "5", false},
        {"txtTrigger1min", "1.5", nullptr, false},
        {"txtTrigger2min", "61", "60", true},
        {"txtTrigger2min", "-1", "0", true},
    };
    for (const auto& c : cases) {
        const auto correction = CheckNumberText(Rule(c.field), c.text);
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
        if (!c.corrected) {
            EXPECT_FALSE(correction.has_value());
            continue;
        }
        ASSERT_TRUE(correction.has_value());
        EXPECT_EQ(correction->text, c.corrected);
        EXPECT_EQ(correction->message, c.message);
        // A correction that broke its own rule would be corrected again at the next check.
        EXPECT_FALSE(CheckNumberText(Rule(c.field), correction->text)) << "the correction passes";
    }
    EXPECT_EQ(std::string(Rule("txtNextTime").messageKey), "str_frmProperty_Msg73");
    EXPECT_EQ(std::string(Rule("txtTrigger2sec").messageKey), "str_frmProperty_Msg74");
    EXPECT_EQ(std::string(Rule("txtTrigger1min").messageKey), "str_frmProperty_Msg75");
}

TEST_F(MotionSetting, LoadingShowsTheRecord)
{
    FakeRecordControls defaults = MotionControls();
    LoadMotionSetting("1", defaults);
    // The slider stood at 1 before, so the 16 comes from the loading.
    EXPECT_EQ(defaults.positions["Slider1"], 16);
    for (const auto& [box, on] : defaults.checked)
        EXPECT_FALSE(on) << box;
    EXPECT_EQ(defaults.texts["txtMailServer"], "");
    EXPECT_EQ(defaults.texts["txtNextTime"], "0");
    EXPECT_EQ(defaults.texts["txtTrigger1sec"], "1");
    EXPECT_EQ(defaults.texts["txtTrigger2min"], "5");

    SetCamText(1, MailServer, "127.0.0.1:2525");
    // 13 is 8 + 4 + 1: the 1 ticks the alarm box, the 8 ticks the mail box, and the 4 belongs to
    // neither.
    CamProp(1, MotionDetectMode) = CamValue(std::int32_t {13});
    SetCamInt16(1, UseMotionDetect, 1);
    SetCamInt16(1, Trigger1Enable, 1);
    // Intervals are stored in seconds and shown in minutes, so 90 appears as 1.5.
    SetCamLong(1, Trigger1Interval, 90);
    SetCamText(1, MotionSensitivity, "lots");  // a profile edited by hand
    FakeRecordControls c = MotionControls();
    LoadMotionSetting("1", c);
    EXPECT_EQ(c.texts["txtMailServer"], "127.0.0.1:2525");
    EXPECT_TRUE(c.checked["chkAlarm"]);
    EXPECT_TRUE(c.checked["chkSendEMail"]);
    EXPECT_TRUE(c.checked["chkMotion"]);
    EXPECT_TRUE(c.checked["ChkTrigger1"]);
    EXPECT_FALSE(c.checked["ChkTrigger2"]);
    EXPECT_EQ(c.texts["txtTrigger1min"], "1.5");
    EXPECT_EQ(c.positions["Slider1"], 1) << "the slider keeps its place";
}

TEST_F(MotionSetting, OkWritesEveryValueWithItsType)
{
    FakeRecordControls c = MotionControls();
    // The assignment replaces the whole map, so all nine text controls have to be given again.
    c.texts = {{"txtMailServer", "mail.example"}, {"txtFrom", "cam@example"},
        {"txtTo", "a@example;b@example"}, {"txtSubject", " motion"}, {"txtNextTime", "60.5"},
        {"txtTrigger1sec", "2.5"}, {"txtTrigger1min", "1.5"}, {"txtTrigger2sec", "300"},
        {"txtTrigger2min", "2.5"}};
    c.checked["chkMotion"] = true;
    c.checked["ChkTrigger2"] = true;
    c.positions["Slider1"] = 30;
    StoreMotionSetting("1", c, now);

    EXPECT_EQ(CamProp(1, MailServer), CamValue("mail.example"));
    EXPECT_EQ(CamProp(1, MailTo), CamValue("a@example;b@example"));
    EXPECT_EQ(CamProp(1, MailSubject), CamValue(" motion"));
    EXPECT_EQ(CamProp(1, MotionSensitivity), CamValue(std::int32_t {30}));
    EXPECT_EQ(CamProp(1, UseMotionDetect), CamValue(std::int16_t {1}));
    EXPECT_EQ(CamProp(1, SendNextTime), CamValue("60.5")) << "the text as it stands";
    EXPECT_EQ(CamProp(1, LastSendsec), CamValue("2026/12/17 11:05:09"));
    EXPECT_EQ(CamProp(1, Trigger1Enable), CamValue(std::int16_t {0}));
    // Seconds are rounded half to even, so 2.5 is stored as 2. Typed minutes are rounded the same
    // way before they are multiplied by 60: 1.5 and 2.5 both become 2 and are stored as 120.
    EXPECT_EQ(CamProp(1, Trigger1OnTime), CamValue(std::int32_t {2}));
    EXPECT_EQ(CamProp(1, Trigger1Interval), CamValue(std::int32_t {120}));
    EXPECT_EQ(CamProp(1, Trigger2Enable), CamValue(std::int16_t {1}));
    EXPECT_EQ(CamProp(1, Trigger2OnTime), CamValue(std::int32_t {300}));
    EXPECT_EQ(CamProp(1, Trigger2Interval), CamValue(std::int32_t {120}));
}

TEST_F(MotionSetting, OkKeepsAnIntervalLeftAsLoadedAndTakesTypedMinutesWhole)
{
    // What counts is whether the text still equals what the loading showed for the stored value.
    // With 90 stored the field shows 1.5, so typing 1.5 again keeps 90; with 60 stored the same
    // 1.5 is a change and becomes 2 minutes, 120. This keeps intervals such as 1 second, which
    // whole minutes cannot express, from being altered by a plain OK.
    const struct {
        CamValue stored;
        const char* typed;  // nullptr: the field left as the loading filled it
        CamValue after;
    } cases[] = {
        {CamValue(std::int32_t {90}), nullptr, CamValue(std::int32_t {90})},
        {CamValue(std::int32_t {30}), nullptr, CamValue(std::int32_t {30})},
        {CamValue(std::int32_t {1}), nullptr, CamValue(std::int32_t {1})},
        {CamValue(std::int16_t {300}), nullptr, CamValue(std::int16_t {300})},
        {CamValue("45"), nullptr, CamValue("45")},  // a profile edited by hand
        {CamValue(std::int32_t {90}), "1.5", CamValue(std::int32_t {90})},
        {CamValue(std::int32_t {90}), "2", CamValue(std::int32_t {120})},
        {CamValue(std::int32_t {60}), "1.5", CamValue(std::int32_t {120})},
        {CamValue(std::int32_t {60}), "2.5", CamValue(std::int32_t {120})},
        {CamValue("garbled"), nullptr, CamValue(std::int32_t {300})},  // shows the field's 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toText() + " typed " + (c.typed ? c.typed : "nothing"));
        CamProp(1, Trigger1Interval) = c.stored;
        CamProp(1, Trigger2Interval) = c.stored;
        FakeRecordControls controls = MotionControls();
        // The loading leaves the field alone when the stored interval cannot be read, so this 5
        // remains and OK stores 5 * 60 = 300.
        controls.texts["txtTrigger1min"] = "5";
        controls.texts["txtTrigger2min"] = "5";
        LoadMotionSetting("1", controls);
        if (c.typed)
            controls.texts["txtTrigger2min"] = c.typed;
        StoreMotionSetting("1", controls, now);
        EXPECT_EQ(CamProp(1, Trigger2Interval), c.after);
        // Only the second trigger's field is typed into, so the first must keep its stored
        // interval; with nothing typed, both follow the same rule.
        EXPECT_EQ(CamProp(1, Trigger1Interval), c.typed ? c.stored : c.after);
    }
}

TEST_F(MotionSetting, OkSetsBeepAndMailAndKeepsTheRecordingTabsActions)
{
    // OK replaces only the 1 for the alarm and the 8 for the mail and keeps the other bits. From
    // 13 with both boxes clear, 4 remains; 6 with the alarm becomes 7; 2 with the mail becomes 10.
    // A value that is no number counts as 0.
    const struct {
        CamValue before;
        bool alarm, mail;
        std::int16_t after;
    } cases[] = {
        {CamValue(std::int32_t {0}), false, false, 0},
        {CamValue(std::int32_t {0}), true, true, 9},
        {CamValue(std::int32_t {13}), true, true, 13},
        {CamValue(std::int32_t {13}), false, false, 4},
        {CamValue(std::int16_t {6}), true, false, 7},
        {CamValue(std::int32_t {2}), false, true, 10},
        {CamValue("garbled"), true, false, 1},
    };
    for (const auto& c : cases) {
        CamProp(1, MotionDetectMode) = c.before;
        FakeRecordControls controls = MotionControls();
        controls.checked["chkAlarm"] = c.alarm;
        controls.checked["chkSendEMail"] = c.mail;
        StoreMotionSetting("1", controls, now);
        // The result is expected as a 16-bit value, whichever type the property held before.
        EXPECT_EQ(CamProp(1, MotionDetectMode), CamValue(c.after)) << c.before.toText();
    }
}

TEST_F(MotionSetting, AFieldThatFailsLeavesItsPropertyAndTheOthersAreWritten)
{
    SetCamText(1, MailFrom, "old@example");
    FakeRecordControls c = MotionControls();
    c.texts["txtTrigger1sec"] = "1e10";  // beyond a whole number of 32 bits
    // Without this control, reading the sender raises 35601, a second kind of failure beside the
    // number that does not fit.
    c.texts.erase("txtFrom");
    c.texts["txtTrigger1min"] = "3";
    StoreMotionSetting("1", c, now);
    EXPECT_EQ(CamProp(1, Trigger1OnTime), CamValue(std::int16_t {1}));
    EXPECT_EQ(CamProp(1, MailFrom), CamValue("old@example"));
    // The minutes are still written, 3 * 60 = 180, although the seconds of the same trigger
    // failed: one field's error does not end the storing.
    EXPECT_EQ(CamProp(1, Trigger1Interval), CamValue(std::int32_t {180}));

    // The fixture's constructor fills only camera 1; OK for camera 16 must still return without an
    // error reaching the caller.
    EXPECT_NO_THROW(StoreMotionSetting("16", c, now));
}
