/*
 * Checks how edits on the image tab become camera calls, using a camera and a preview that only
 * record. One changed level goes out as a full set of seven values, with kKeepValue in the six
 * that are to stay. A send stops the preview first and plays it again afterwards, normally after a
 * wait of 3000, which a FakeSleeper installed beforehand records instead of sleeping. Cancel is
 * tested through the change flags, which decide whether the loaded values are sent back.
 */
#include "tests/app/propertydialog/FakeImageCamera.h"

#include "app/propertydialog/ImageAdjust.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;
using kestrum::test::FakeImageCamera;
using kestrum::test::FakePreview;

namespace {
constexpr std::int16_t K = kKeepValue;
}

TEST(LiveImage, LeavingAFieldSendsItsValueOrPullsItIntoRange)
{
    // A number outside 1 to 128 goes to the nearest limit with the message, and nothing is sent.
    // Text that is no number, or 99999, which does not fit 16 bits, quietly becomes 64. Empty text
    // also becomes 64, but that value is sent, and without the wait.
    const struct {
        ImageField field;
        const char* typed;
        const char* shown;
        std::optional<int> slider;
        bool message;
        std::vector<std::array<std::int16_t, 7>> sent;
        std::vector<int> waits;
    } cases[] = {
        {ImageField::Brightness, "0", "1", std::nullopt, true, {}, {}},
        {ImageField::Contrast, "200", "128", std::nullopt, true, {}, {}},
        {ImageField::Hue, "", "64", 64, false, {{K, K, K, K, K, 64, K}}, {}},
        {ImageField::Brightness, "abc", "64", 64, false, {}, {}},
        {ImageField::Brightness, "1.5", "2", 2, false, {{K, K, K, 2, K, K, K}}, {3000}},
        {ImageField::Contrast, " 100 ", "100", 100, false, {{K, K, K, K, 100, K, K}}, {3000}},
        {ImageField::Hue, "99999", "64", 64, false, {}, {}},
    };
    for (const auto& c : cases) {
        FakeImageCamera camera;
        FakePreview preview;
        rt::FakeSleeper sleeper;
        rt::ScopedSleeper useSleeper(sleeper);
        kui::ScriptedMessageBoxes boxes;
        const FieldShown shown =
            LiveImage(camera, preview).FieldLeft(c.field, c.typed, "out of range");
        EXPECT_EQ(shown.text, c.shown) << c.typed;
        // After the message no slider position is returned; the field gets the focus back instead.
        EXPECT_EQ(shown.slider, c.slider) << c.typed;
        EXPECT_EQ(shown.refocus, c.message) << c.typed;
        ASSERT_EQ(boxes.Shown().size(), c.message ? 1u : 0u) << c.typed;
        if (c.message) {
            EXPECT_EQ(boxes.Shown()[0].prompt, "out of range");
            EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");
            EXPECT_EQ(boxes.Shown()[0].Icon(), vbCritical);
        }
        EXPECT_EQ(camera.sent, c.sent) << c.typed;
        EXPECT_EQ(sleeper.Waits(), c.waits) << c.typed;
        if (!c.sent.empty()) {
            EXPECT_EQ(preview.calls, (std::vector<std::string> {"Stop", "Play"})) << c.typed;
        }
    }
}

TEST(LiveImage, SliderReleaseSendsAndWaitsBeforeThePreviewPlays)
{
    FakeImageCamera camera;
    FakePreview preview;
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper useSleeper(sleeper);
    // The sleep writes into the preview's own list, so one comparison proves that the wait falls
    // between Stop and Play.
    sleeper.OnSleep([&](int) { preview.calls.push_back("waited"); });
    EXPECT_FALSE(LiveImage(camera, preview).SliderReleased(ImageField::Contrast, "77"));
    EXPECT_EQ(camera.sent, (std::vector<std::array<std::int16_t, 7>> {{K, K, K, K, 77, K, K}}));
    EXPECT_EQ(preview.calls, (std::vector<std::string> {"Stop", "waited", "Play"}));

    // SetImage now throws. The release catches that and answers with 64 for both text and slider,
    // not with the 5 it was given; the empty result above means nothing needs correcting.
    camera.fail = true;
    const auto failed = LiveImage(camera, preview).SliderReleased(ImageField::Hue, "5");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text, "64");
    EXPECT_EQ(failed->slider, 64);
}

TEST(LiveImage, CancelSendsTheLoadedValuesOnlyAfterAnImageChange)
{
    FakeImageCamera camera;
    FakePreview preview;
    // The loaded values start with brightness, contrast and hue, while the camera call starts with
    // resolution, compression and frame rate; hence 10, 20, 30, 2, 3, 15, 1 is sent as 2, 3, 15,
    // 10, 20, 30, 1.
    const ImageValues loaded {10, 20, 30, 2, 3, 15, 1};
    std::int32_t groups = 0;
    std::int32_t subGroups = 0;
    // These two fields raise flags, but not the image's, so the first Cancel must send nothing.
    FlagChange(groups, subGroups, *FindTracked("txtSysName"));
    FlagChange(groups, subGroups, *FindTracked("txtYear"));
    LiveImage(camera, preview).RestoreOnCancel(groups, subGroups, loaded);
    EXPECT_TRUE(camera.sent.empty());
    FlagChange(groups, subGroups, *FindTracked("cboImageResolution"));
    LiveImage(camera, preview).RestoreOnCancel(groups, subGroups, loaded);
    EXPECT_EQ(camera.sent, (std::vector<std::array<std::int16_t, 7>> {{2, 3, 15, 10, 20, 30, 1}}));

    // Values the loading could not read stay as the server has them.
    const std::int16_t k = kKeepValue;
    camera.sent.clear();
    LiveImage(camera, preview).RestoreOnCancel(groups, subGroups, {10, 20, 30, k, 3, k, 1});
    EXPECT_EQ(camera.sent, (std::vector<std::array<std::int16_t, 7>> {{k, 3, k, 10, 20, 30, 1}}));
    camera.sent.clear();
    LiveImage(camera, preview).RestoreOnCancel(groups, subGroups, {k, k, k, k, k, k, k});
    EXPECT_TRUE(camera.sent.empty()) << "nothing read, nothing sent";
}
