/*
 * Fixes the exact wording of the notices shown when a recording file cannot be opened or the disk
 * is full. The texts are compared whole, so a changed blank or line break fails.
 */
#include "app/cameraview/ViewNoticeTexts.h"

#include <gtest/gtest.h>

using namespace kestrum::cameraview;

namespace {

TEST(OpenAviFileFailNotice, KeepsTheSpacingOfEachCode)
{
    const std::string t = "9:05:03";
    const std::string ip = "192.168.0.20";
    // Blanks differ from code to code, and the trailing one here is part of the text.
    EXPECT_EQ(OpenAviFileFailNotice(0, t, ip),
        "9:05:03   Disk space is full !!   192.168.0.20   Recording has stopped ! ");
    EXPECT_EQ(OpenAviFileFailNotice(1, t, ip),
        "9:05:03   Recording fail ! 192.168.0.20 It will automatically disable the over-write "
        "function . ErrorNo:1");
    EXPECT_EQ(OpenAviFileFailNotice(3, t, ip),
        "9:05:03   Disk space is full ! 192.168.0.20 Recording fail ");
    // Codes without a notice give no value at all, not an empty text; 2 is one of them although it
    // lies between two codes that have one.
    for (const std::int32_t other : {2, 4, -1, 100})
        EXPECT_EQ(OpenAviFileFailNotice(other, t, ip), std::nullopt) << other;
}

TEST(DiskSpaceFullText, PutsTheAddressAndEachTextOnALine)
{
    // Lines are parted by a carriage return and line feed, with none after the last.
    EXPECT_EQ(DiskSpaceFullText("10.0.0.7", "Disk full.", "Recording stopped."),
        "10.0.0.7\r\nDisk full.\r\nRecording stopped.");
}

}  // namespace
