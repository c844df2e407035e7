/*
 * Loads the toolbar layout of each language from the program's lang folder and checks that it
 * offers the tools the camera view addresses by key. A key lacking in one language would otherwise
 * show up only when the view runs in that language.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ui/ToolBars.h"
#include "tests/app/cameraview/BinDir.h"

namespace {

// Every key the view's commands address, and the popup of a camera button.
const char* const kViewTools[] = {
    "ID_ViewList",      "ID_View1Camera",   "ID_View4Cameras",    "ID_View9Cameras",
    "ID_View16Cameras", "ID_NextPage",      "ID_PreviousPage",    "ID_CameraEnable",
    "ID_CameraCaptureFrameSingleFrame",     "ID_CameraCaptureVideoStart",
    "ID_CameraCaptureVideoPause",           "ID_CameraCaptureVideoStop",
    "ID_Mirror",        "ID_CW",            "ID_CCW",             "ID_EnableMotion",
    "ID_Trigger1OFF",   "ID_Trigger2OFF",   "ID_CameraFullScreen",
};

TEST(ViewLayout, EveryLanguageProvidesTheViewTools)
{
    const std::string bin = kestrum::testing::BinDir();
    for (const char* language : {"english", "japanese", "kovra"}) {
        SCOPED_TRACE(language);
        // A new model for each language, so a tool left over from the previous layout cannot hide
        // a missing one.
        kui::ToolBarsModel model;
        // Stops the test if a layout does not load, as the checks after it would have nothing to
        // look at; a missing key, by contrast, is reported and the loop goes on.
        ASSERT_TRUE(model.LoadToolBars(bin + "/lang/" + language + "_v.atb"));
        for (const char* key : kViewTools)
            EXPECT_TRUE(model.HasTool(key)) << key;
        // This tool opens the popup of a camera button, so it must be a menu and not an ordinary
        // button.
        EXPECT_EQ(model.Tools("ID_CameraFullScreen").Style(), kui::ToolStyle::Menu);
        // One view-mode tool checked at a time.
        model.Tools("ID_View9Cameras").SetChecked(1);
        EXPECT_EQ(model.Tools("ID_View4Cameras").Checked(), 0);
    }
}

}  // namespace
