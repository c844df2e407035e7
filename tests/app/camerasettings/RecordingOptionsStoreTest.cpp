// The Recording tab into the camera record and onto the live control.

#include "tests/app/camerasettings/ExchangeFixture.h"

#include "app/camerasettings/RecordingOptionsStore.h"

#include <gtest/gtest.h>

namespace kestrum::camerasettings::testing {
namespace {

// Checks how recording choices become stored numbers and live camera settings, first through the
// plain function that works out the motion actions, then through a whole save. Each case of a save
// test loads afresh, sets up the dialog, saves once, and compares the camera record with what the
// live control was given, so no case builds on the one before.
TEST(MotionActions, FollowTheModeAndMotionDetection)
{
    // Mode 2 with use 1 passes detect on whole. With use 0 just the bit of value 4 is left of it:
    // 15 gives 4, and 11 (8 + 2 + 1) gives 0. Modes 0 and 1 give 0 even with use 1.
    struct Case {
        std::int32_t mode, use, detect, actions;
    } cases[] = {
        {2, 1, 15, 15},
        {2, 0, 15, 4},
        {2, 0, 11, 0},
        {1, 1, 15, 0},
        {0, 1, 15, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MotionActionsFor(c.mode, c.use, c.detect), c.actions)
            << c.mode << "/" << c.use << "/" << c.detect;
}

using RecordingOptionsStored = ExchangeFixture;

TEST_F(RecordingOptionsStored, IntoTheRecordAndOntoTheLiveControl)
{
    struct Case {
        const char* what;
        const char* mode;
        const char* recording;
        std::int32_t useMotion;
        // The save keeps the 9 already in the record and adds 2 for optMotion and 4 for
        // optDynamic: 9 + 2 + 4 = 15, 9 + 2 = 11, 9 + 4 = 13.
        std::int32_t detect, actions;
        std::int32_t recordingOptions;
    } cases[] = {
        {"motion, dynamic, detection on", "optMotion", "optDynamic", 1, 15, 15, 1},
        {"motion, full time, detection on", "optMotion", "optFullTime", 1, 11, 11, 0},
        {"motion, dynamic, detection off", "optMotion", "optDynamic", 0, 15, 4, 1},
        {"motion, full time, detection off", "optMotion", "optFullTime", 0, 11, 0, 0},
        {"schedule, dynamic", "optSchedule", "optDynamic", 1, 13, 0, 1},
        {"manual, full time", "optNone", "optFullTime", 1, 9, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        Live().ClearCalls();
        // Set after Load, so that the save starts from these two values whatever the load left in
        // the record.
        SetCamInt16(kRow, MotionDetectMode, 9);  // beep and e-mail
        SetCamInt16(kRow, UseMotionDetect, static_cast<std::int16_t>(c.useMotion));
        dialog.SetValue(c.mode, true);
        dialog.SetValue(c.recording, true);
        exchange.SaveRecordingOptions();
        // The record keeps the full mask even with detection off; the live control gets the
        // reduced one, as with 15 and 4.
        EXPECT_EQ(CamLong(kRow, MotionDetectMode), c.detect);
        EXPECT_EQ(CamLong(kRow, RecordingOptions), c.recordingOptions);
        EXPECT_EQ(Live().Value("MotionActions"), std::to_string(c.actions));
    }
}

TEST_F(RecordingOptionsStored, LimitsListsAndFolders)
{
    struct Case {
        std::string time, size;
        // Halves round to the even number: 12.5 becomes 12, and 13.5 becomes 14.
        std::int32_t fileTime, fileSize;
        // -1 is a list with nothing selected: it is stored as 0.
        int displayIndex, rateIndex;
        std::int32_t stamp, rate;
    } cases[] = {
        {"12.5", "13.5", 12, 14, -1, -1, 0, 0},
        {"20", "30", 20, 30, 2, 3, 2, 200},
        {"30", "10", 30, 10, 1, 6, 1, 1600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        Load();
        dialog.Type("txtLimitTime", c.time);
        dialog.Type("txtLimitFileSize", c.size);
        dialog.SetListIndex("cboDisplayDate", c.displayIndex);
        dialog.SetListIndex("cboKBytesPerSecond", c.rateIndex);
        dialog.SetValue("optByTime", true);
        // Different numbers, so that a mix-up of the two fields would show.
        dialog.iPathSele = 5;
        dialog.iWorkingPath = 3;
        dialog.SetPathText("Path2", 2, "/second");
        exchange.SaveRecordingOptions();
        EXPECT_EQ(CamLong(kRow, AVIFileTime), c.fileTime);
        EXPECT_EQ(CamLong(kRow, AVIFileSize), c.fileSize);
        EXPECT_EQ(CamLong(kRow, DisplayDateMode), c.stamp);
        // The save also moves an empty selection in the dialog to entry 0, to match the record.
        EXPECT_EQ(dialog.ListIndex("cboDisplayDate"), c.stamp);
        EXPECT_EQ(Live().Value("DateStamp"), std::to_string(c.stamp));
        EXPECT_EQ(CamLong(kRow, AVIRecordingKBytes), c.rate);
        EXPECT_EQ(Live().Value("RecordRate"), std::to_string(c.rate));
        EXPECT_EQ(dialog.ListIndex("cboKBytesPerSecond"), c.rateIndex < 0 ? 0 : c.rateIndex);
        EXPECT_EQ(CamLong(kRow, AVIFileMode), 1);
        EXPECT_EQ(CamLong(kRow, PathOptions), 5);
        EXPECT_EQ(CamLong(kRow, DriverIndex), 3);
        EXPECT_EQ(CamText(kRow, AVIFilePath2), "/second");
    }
}

}  // namespace
}  // namespace kestrum::camerasettings::testing
