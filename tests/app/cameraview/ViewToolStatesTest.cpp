/*
 * Checks the lists of toolbar changes worked out for the camera view, with no window or real
 * toolbar involved. Apply plays a list onto a map whose tools start as "E?", so the result shows
 * both what was set and what was left alone. The StateCase rows compare that whole map for
 * combinations of camera state, recording, action mode and motion, against the maps held in
 * kBroken or built by Disabled and Enabled. The plain tests after them cover a state outside the
 * table, the mirror and trigger inputs, and the change lists for switching and recording.
 */
#include "app/cameraview/ViewToolStates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

using namespace kestrum::cameraview;

namespace {

// E enabled, D disabled; a trailing "+" checked, "-" unchecked.
using Toolbar = std::map<std::string, std::string>;

// Every tool starts enabled and half-checked ("?"), so a test sees which
// states the changes left alone.
Toolbar Apply(const std::vector<ToolChange>& changes)
{
    Toolbar bar;
    for (const char* key :
        {"ID_CameraEnable", "ID_CameraCaptureFrameSingleFrame", "ID_CameraCaptureVideoStart",
            "ID_CameraCaptureVideoPause", "ID_CameraCaptureVideoStop", "ID_Mirror", "ID_CW",
            "ID_CCW", "ID_EnableMotion", "ID_Trigger1OFF", "ID_Trigger2OFF"})
        bar[key] = "E?";
    for (const ToolChange& c : changes) {
        // at() throws for a key that is not listed above, so a change to an unexpected tool fails
        // the test instead of quietly adding an entry.
        std::string& s = bar.at(c.key);
        // An empty optional leaves its character alone: {"ID_EnableMotion", nullopt, 1} turns "E?"
        // into "E+".
        if (c.enabled)
            s[0] = *c.enabled ? 'E' : 'D';
        if (c.checked)
            s[1] = *c.checked == 1 ? '+' : '-';
    }
    return bar;
}

struct StateCase {
    const char* name;
    // The rows below use 0 for disabled, 1 for enabled and 2 for broken.
    std::int32_t ctrlEnable;
    bool recording;
    std::int32_t actionMode;
    std::int32_t useMotion;
    Toolbar expected;
};

// GoogleTest picks this up by argument-dependent lookup and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectionToolStatesTable : public ::testing::TestWithParam<StateCase> { };

TEST_P(SelectionToolStatesTable, SetsTheCameraToolsByStateRecordingAndMode)
{
    const StateCase& c = GetParam();
    LiveToolInputs live;
    live.recording = c.recording;
    // These three stay fixed for every row, which is why Enabled expects "E+" for the mirror, "E?"
    // for trigger 1 and "D?" for trigger 2.
    live.mirror = 1;
    live.trigger1Output = 1;
    live.trigger2Output = 0;
    EXPECT_EQ(
        Apply(SelectionToolStates(c.ctrlEnable, c.useMotion, c.actionMode, live)), c.expected);
}

// The motion tool is locked but keeps its check mark, since both broken rows pass useMotion 1. The
// trigger tools stay "E?" although trigger 2's output is 0, so outside the enabled state that
// output has no effect.
const Toolbar kBroken {{"ID_CameraEnable", "D-"}, {"ID_CameraCaptureFrameSingleFrame", "D?"},
    {"ID_CameraCaptureVideoStart", "D?"}, {"ID_CameraCaptureVideoPause", "D?"},
    {"ID_CameraCaptureVideoStop", "D?"}, {"ID_Mirror", "D-"}, {"ID_CW", "D?"}, {"ID_CCW", "D?"},
    {"ID_EnableMotion", "D+"}, {"ID_Trigger1OFF", "E?"}, {"ID_Trigger2OFF", "E?"}};

// Differs from the broken toolbar in two tools: the camera switch can be clicked, and motion is
// unchecked because the disabled rows pass useMotion 0.
Toolbar Disabled()
{
    Toolbar t = kBroken;
    t["ID_CameraEnable"] = "E-";
    t["ID_EnableMotion"] = "D-";
    return t;
}

// Recording swaps the start and stop tools and locks the camera switch and both rotations. The
// action mode alone enables the motion tool and useMotion alone checks it, so schedule mode with
// motion on gives "D+".
Toolbar Enabled(bool recording, bool motionMode, bool motionOn)
{
    const std::string on = recording ? "D" : "E";
    return {{"ID_CameraEnable", on + "+"}, {"ID_CameraCaptureFrameSingleFrame", "E?"},
        {"ID_CameraCaptureVideoStart", on + "?"}, {"ID_CameraCaptureVideoPause", "E?"},
        {"ID_CameraCaptureVideoStop", recording ? "E?" : "D?"}, {"ID_Mirror", "E+"},
        {"ID_CW", on + "?"}, {"ID_CCW", on + "?"},
        {"ID_EnableMotion", std::string(motionMode ? "E" : "D") + (motionOn ? "+" : "-")},
        {"ID_Trigger1OFF", "E?"}, {"ID_Trigger2OFF", "D?"}};
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionToolStatesTable,
    ::testing::Values(StateCase {"broken, motion on", 2, false, 2, 1, kBroken},
        StateCase {"broken while recording", 2, true, 0, 1, kBroken},
        StateCase {"disabled", 0, false, 2, 0, Disabled()},
        StateCase {"disabled while recording", 0, true, 1, 0, Disabled()},
        StateCase {"enabled, manual, idle", 1, false, 0, 0, Enabled(false, false, false)},
        StateCase {"enabled, manual, recording", 1, true, 0, 0, Enabled(true, false, false)},
        StateCase {"enabled, schedule, motion on", 1, false, 1, 1, Enabled(false, false, true)},
        StateCase {"enabled, motion mode, recording", 1, true, 2, 1, Enabled(true, true, true)},
        StateCase {
            "enabled, motion mode, motion off", 1, false, 2, 0, Enabled(false, true, false)}),
    [](const ::testing::TestParamInfo<StateCase>& param) {
        // Parameterised test names may hold only letters, digits and underscores and must be
        // unique, so "broken, motion on" becomes "broken__motion_on". Two case names that differ
        // only in punctuation would collide.
        std::string n;
        for (const char ch : std::string(param.param.name))
            n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST(SelectionToolStates, AnUnknownStateOnlyChecksTheMotionTool)
{
    const auto changes = SelectionToolStates(5, 1, 2, LiveToolInputs {});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (ToolChange {"ID_EnableMotion", std::nullopt, 1}));
}

TEST(SelectionToolStates, ReadsTheMirrorAndEachTriggerOutputOnTheirOwn)
{
    LiveToolInputs live;
    live.mirror = 0;
    live.trigger1Output = 0;
    live.trigger2Output = 1;
    const Toolbar bar = Apply(SelectionToolStates(1, 0, 0, live));
    EXPECT_EQ(bar.at("ID_Mirror"), "E-");
    EXPECT_EQ(bar.at("ID_Trigger1OFF"), "D?");
    EXPECT_EQ(bar.at("ID_Trigger2OFF"), "E?");
}

TEST(CommandToolStates, SwitchAndRecordingTablesTouchOnlyTheirTools)
{
    Toolbar on = Apply(SwitchedOnToolStates());
    EXPECT_EQ(on.at("ID_CameraCaptureFrameSingleFrame"), "E?");
    EXPECT_EQ(on.at("ID_CameraCaptureVideoStart"), "E?");
    EXPECT_EQ(on.at("ID_CameraCaptureVideoStop"), "D?");
    EXPECT_EQ(on.at("ID_CameraEnable"), "E?");

    Toolbar off = Apply(CaptureToolsOff());
    for (const char* key : {"ID_CameraCaptureFrameSingleFrame", "ID_CameraCaptureVideoStart",
             "ID_CameraCaptureVideoStop"})
        EXPECT_EQ(off.at(key), "D?") << key;

    Toolbar started = Apply(RecordingStartedToolStates());
    EXPECT_EQ(started.at("ID_CameraEnable"), "D?");
    EXPECT_EQ(started.at("ID_CameraCaptureVideoStart"), "D?");
    EXPECT_EQ(started.at("ID_CameraCaptureVideoStop"), "E?");
    Toolbar stopped = Apply(RecordingStoppedToolStates());
    EXPECT_EQ(stopped.at("ID_CameraEnable"), "E?");
    EXPECT_EQ(stopped.at("ID_CameraCaptureVideoStart"), "E?");
    EXPECT_EQ(stopped.at("ID_CameraCaptureVideoStop"), "D?");
}

}  // namespace
