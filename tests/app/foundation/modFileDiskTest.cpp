/*
 * Checks that GetPathPart cuts a path after its last slash, and that a path too long for it gives
 * a message box and an empty result.
 */
#include "app/foundation/modFileDisk.h"

#include <gtest/gtest.h>

#include "platform/ui/MsgBox.h"

namespace {

TEST(modFileDiskTest, PathPartUpToTheLastSlash)
{
    // The slash itself is kept, and a backslash does not count as a separator.
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {{"/rec/cam1/clip.avi", "/rec/cam1/"}, {"/", "/"}, {"clip.avi", ""}, {"", ""},
        {"rec/", "rec/"}, {"C:\\rec\\clip.avi", ""}};
    kui::ScriptedMessageBoxes boxes;
    for (const auto& c : cases)
        EXPECT_EQ(modFileDisk::GetPathPart(c.path).toStdString(), c.folder) << c.path;
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(modFileDiskTest, OverlongPathIsReportedAndGivesNothing)
{
    kui::ScriptedMessageBoxes boxes;
    // The slash is character 32768, one more than a 16 bit integer can hold.
    EXPECT_EQ(modFileDisk::GetPathPart(QString(32767, u'a') + "/b"), QString());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "Error: 6. Overflow");
    EXPECT_EQ(boxes.Shown()[0].title, "GetPathPart");
}

}  // namespace
