/*
 * Checks how the camera view lays out its controls and turns its pages, using plain values and no
 * window. One group runs ArrangeCameras over a table of modes, pages and camera counts, and
 * compares the position, size and caption it returns for the camera controls and their buttons.
 * The other groups cover RoundHalfEven, which shares its rounding rule with the whole-number view
 * sizes in that table, and CameraPaging, which holds a mode and a page and changes the page in
 * place. Modes 0 to 3 show 1, 4, 9 and 16 cameras at a time.
 */
#include "app/cameraview/CameraLayout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace kestrum::cameraview;

namespace {

// Maps row k to control k, so a test can use a row number directly as an index into the result's
// arrays.
std::array<int, kCameraSlots> IdentityIndex()
{
    std::array<int, kCameraSlots> index {};
    std::iota(index.begin(), index.end(), 0);
    return index;
}

// Width and height are the exact fractions of the area; viewWidth and viewHeight are the same
// sizes rounded to whole numbers. The two differ when the area does not divide evenly.
struct PlacedCamera {
    int row;
    double left, top, width, height;
    int viewWidth, viewHeight;
};

struct LayoutCase {
    const char* name;
    std::int32_t mode;
    std::int16_t page;
    int numOfCamera;
    ClientArea area;
    std::vector<PlacedCamera> placed;  // every other control lies at (W, H)
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of a dump
// of the struct's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ArrangeCamerasTable : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(ArrangeCamerasTable, PlacesThePageAndParksTheRest)
{
    const LayoutCase& c = GetParam();
    const auto result = ArrangeCameras(c.mode, c.page, c.numOfCamera, IdentityIndex(), c.area);
    // Must stop the test here, since the lines below dereference the result.
    ASSERT_TRUE(result.has_value());
    std::array<bool, kCameraSlots> seen {};
    for (const PlacedCamera& p : c.placed) {
        const auto& cam = result->cam[static_cast<std::size_t>(p.row)];
        const auto& button = result->cmdCam[static_cast<std::size_t>(p.row)];
        SCOPED_TRACE(p.row);
        EXPECT_DOUBLE_EQ(cam.Left, p.left);
        EXPECT_DOUBLE_EQ(cam.Top, p.top);
        // A size left unset reads as -1, which no case expects, so it fails as a mismatch instead
        // of reading an empty optional.
        EXPECT_DOUBLE_EQ(cam.Width.value_or(-1), p.width);
        EXPECT_DOUBLE_EQ(cam.Height.value_or(-1), p.height);
        EXPECT_EQ(cam.ViewWidth.value_or(-1), p.viewWidth);
        EXPECT_EQ(cam.ViewHeight.value_or(-1), p.viewHeight);
        EXPECT_DOUBLE_EQ(button.Left, p.left);
        EXPECT_DOUBLE_EQ(button.Top, p.top);
        // The button sits in the top left corner of its camera and keeps this size whatever the
        // mode.
        EXPECT_EQ(button.Width, 23);
        EXPECT_EQ(button.Height, 23);
        EXPECT_EQ(button.Caption.value_or("?"), std::to_string(p.row));
        seen[static_cast<std::size_t>(p.row)] = true;
    }
    // Second pass over the controls the case did not list. They must lie at (W, H), just past the
    // bottom right corner, so that nothing of them shows in the area.
    for (int k = 0; k < kCameraSlots; ++k) {
        if (seen[static_cast<std::size_t>(k)])
            continue;
        SCOPED_TRACE(k);
        const auto& cam = result->cam[static_cast<std::size_t>(k)];
        EXPECT_DOUBLE_EQ(cam.Left, c.area.W);
        EXPECT_DOUBLE_EQ(cam.Top, c.area.H);
        EXPECT_FALSE(cam.Width.has_value()) << "off-page controls keep their size";
        EXPECT_FALSE(cam.ViewWidth.has_value());
        EXPECT_DOUBLE_EQ(result->cmdCam[static_cast<std::size_t>(k)].Left, c.area.W);
        EXPECT_FALSE(result->cmdCam[static_cast<std::size_t>(k)].Caption.has_value());
    }
}

// In mode 1, page 1 starts at row 4, so six cameras leave rows 4 and 5, on tiles of 800/2 by
// 600/2. In mode 2 a width of 1001 gives 333.67 for the control and 334 for its view. In mode 3,
// 1002/4 = 250.5 becomes 250 while 1006/4 = 251.5 becomes 252, and page 5 still shows rows 0 to
// 15.
INSTANTIATE_TEST_SUITE_P(Modes, ArrangeCamerasTable,
    ::testing::Values(LayoutCase {"one_up_shows_the_page_row", 0, 2, 3, {640, 480},
                          {{2, 0, 0, 640, 480, 640, 480}}},
        LayoutCase {"four_up_second_page_half_full", 1, 1, 6, {800, 600},
            {{4, 0, 0, 400, 300, 400, 300}, {5, 400, 0, 400, 300, 400, 300}}},
        LayoutCase {"four_up_full_first_page", 1, 0, 4, {800, 600},
            {{0, 0, 0, 400, 300, 400, 300}, {1, 400, 0, 400, 300, 400, 300},
                {2, 0, 300, 400, 300, 400, 300}, {3, 400, 300, 400, 300, 400, 300}}},
        LayoutCase {"nine_up_thirds_round_to_nearest", 2, 0, 2, {1001, 600},
            {{0, 0, 0, 1001.0 / 3, 200, 334, 200}, {1, 1001.0 / 3, 0, 1001.0 / 3, 200, 334, 200}}},
        LayoutCase {"nine_up_second_page_row_nine_alone", 2, 1, 10, {900, 900},
            {{9, 0, 0, 300, 300, 300, 300}}},
        LayoutCase {"sixteen_up_half_rounds_down_to_even", 3, 0, 1, {1002, 1006},
            {{0, 0, 0, 250.5, 251.5, 250, 252}}},
        LayoutCase {"sixteen_up_ignores_page_and_fills_lines", 3, 5, 16, {400, 400},
            {{0, 0, 0, 100, 100, 100, 100}, {1, 100, 0, 100, 100, 100, 100},
                {2, 200, 0, 100, 100, 100, 100}, {3, 300, 0, 100, 100, 100, 100},
                {4, 0, 100, 100, 100, 100, 100}, {5, 100, 100, 100, 100, 100, 100},
                {6, 200, 100, 100, 100, 100, 100}, {7, 300, 100, 100, 100, 100, 100},
                {8, 0, 200, 100, 100, 100, 100}, {9, 100, 200, 100, 100, 100, 100},
                {10, 200, 200, 100, 100, 100, 100}, {11, 300, 200, 100, 100, 100, 100},
                {12, 0, 300, 100, 100, 100, 100}, {13, 100, 300, 100, 100, 100, 100},
                {14, 200, 300, 100, 100, 100, 100}, {15, 300, 300, 100, 100, 100, 100}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ArrangeCameras, NothingMovesWithoutCamerasOrBeyondTheLastRow)
{
    // In each case the page's first row equals the number of cameras, the smallest value that
    // leaves the page empty: page 2 of mode 1 starts at row 8, and eight cameras end at row 7.
    struct Case {
        std::int32_t mode;
        std::int16_t page;
        int numOfCamera;
    } cases[] = {{1, 0, 0}, {3, 0, 0}, {0, 3, 3}, {1, 2, 8}, {2, 1, 9}};
    for (const Case& c : cases) {
        EXPECT_FALSE(ArrangeCameras(c.mode, c.page, c.numOfCamera, IdentityIndex(), {800, 600}))
            << "mode " << c.mode << " page " << c.page << " N " << c.numOfCamera;
    }
}

TEST(ArrangeCameras, ButtonOfARowIsTheButtonOfItsControl)
{
    // After a deletion, rows no longer sit on the control of their own number.
    std::array<int, kCameraSlots> index = IdentityIndex();
    // Control 1 is the free one: row 1 sits on control 2 and row 2 on control 3. Captions follow
    // the row and positions follow the row's place on the page, so control 2 reads "1" at the top
    // right and control 1 is parked at the area's width. Row 3 still names control 3 as well, but
    // lies beyond the three cameras and must not overwrite it.
    index[0] = 0;
    index[1] = 2;
    index[2] = 3;
    const auto result = ArrangeCameras(1, 0, 3, index, {800, 600});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->cmdCam[2].Caption.value_or(""), "1");
    EXPECT_DOUBLE_EQ(result->cam[2].Left, 400);
    EXPECT_EQ(result->cmdCam[3].Caption.value_or(""), "2");
    EXPECT_DOUBLE_EQ(result->cam[3].Top, 300);
    EXPECT_FALSE(result->cmdCam[1].Caption.has_value());
    EXPECT_DOUBLE_EQ(result->cam[1].Left, 800);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    // These halves are exact in binary, so they are true ties. 0.5 going to 0 tells this rule from
    // rounding halves up, which would give 1.
    const std::pair<double, int> cases[] = {
        {250.5, 250}, {251.5, 252}, {333.666, 334}, {0.5, 0}, {1.5, 2}, {199.4, 199}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(CameraPaging, PagesForwardAndBackWithinTheCameras)
{
    struct Case {
        std::int32_t mode;
        int numOfCamera;
        std::int16_t start;
        std::int16_t afterNext;
        std::int16_t afterPrevious;
    } cases[] = {
        {0, 3, 2, 2, 1},   // last single camera
        {0, 3, 0, 1, 0},   // first single camera
        {1, 6, 0, 1, 0},   // 6 cameras make two 4-up pages
        {1, 8, 1, 1, 0},   // exact multiple: no empty third page
        {2, 10, 1, 1, 0},  // row 9 alone on page 1
        {3, 16, 0, 0, 0},  // one page only
        {3, 0, 0, 0, 0},   // nothing to page
        {7, 5, 0, 0, 0},   // unknown mode has no pages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
            << "mode " << c.mode << " N " << c.numOfCamera << " page " << c.start);
        // Next and previous start from separate objects, because a call changes Page. The return
        // value must be true exactly when the page moved.
        CameraPaging next {c.mode, c.start};
        EXPECT_EQ(next.NextPage(c.numOfCamera), c.afterNext != c.start);
        EXPECT_EQ(next.Page, c.afterNext);
        CameraPaging previous {c.mode, c.start};
        EXPECT_EQ(previous.PreviousPage(), c.afterPrevious != c.start);
        EXPECT_EQ(previous.Page, c.afterPrevious);
    }
}

TEST(CameraPaging, ActivateChoosesThePageOfTheActiveCamera)
{
    // The page is the active camera divided by the cameras per page, rounded down: camera 15 in
    // mode 1 gives 15/4 = 3, and in mode 2 camera 8 stays on page 0 while camera 9 opens page 1.
    struct Case {
        std::int32_t mode;
        int activeCamera;
        int numOfCamera;
        std::int16_t pageBefore;
        int expectedActive;
        std::int16_t expectedPage;
    } cases[] = {
        {0, 5, 8, 0, 5, 5}, {1, 3, 16, 2, 3, 0}, {1, 4, 16, 0, 4, 1}, {1, 15, 16, 0, 15, 3},
        {2, 8, 16, 1, 8, 0}, {2, 9, 16, 0, 9, 1}, {3, 12, 16, 0, 12, 0},
        {1, 9, 6, 1, 0, 0},   // beyond the table: back to camera 0
        {1, -1, 6, 1, 0, 0},  // negative: back to camera 0
        {0, 0, 0, 4, 0, 0},   // empty table
        {9, 3, 6, 2, 3, 2},   // unknown mode keeps the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " active " << c.activeCamera);
        CameraPaging paging {c.mode, c.pageBefore};
        // The call returns the camera to use and sets Page as a side effect, so it has to run
        // before Page is read.
        EXPECT_EQ(paging.ActivatePage(c.activeCamera, c.numOfCamera), c.expectedActive);
        EXPECT_EQ(paging.Page, c.expectedPage);
    }
}

}  // namespace
