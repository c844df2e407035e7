#include "app/recording/RecordingFiles.h"

#include "tests/app/recording/RecordingFakes.h"
#include "tests/support/CoreApp.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace kestrum::recording::test {
namespace {

TEST(RecordingWayTest, ChoiceTable)
{
    struct Case {
        std::int32_t mode, overwrite, keep;
        RecordingWay want;
    };
    const Case cases[] = {
        {2, 1, 1, {false, true, false}},
        {2, 1, 0, {true, false, true}},
        {2, 0, 1, {false, true, false}},
        {2, 0, 0, {false, false, false}},
        {0, 1, 1, {true, false, true}},
        {1, 1, 0, {true, false, true}},
        {0, 0, 1, {false, false, false}},
        {1, 2, 0, {false, false, false}},
    };
    for (const Case& c : cases) {
        const RecordingWay got = ChooseRecordingWay(c.mode, c.overwrite, c.keep);
        EXPECT_EQ(got.recycle, c.want.recycle) << c.mode << c.overwrite << c.keep;
        EXPECT_EQ(got.motionFolder, c.want.motionFolder) << c.mode << c.overwrite << c.keep;
        EXPECT_EQ(got.firstFolder, c.want.firstFolder) << c.mode << c.overwrite << c.keep;
    }
}

TEST(RecordingNamesTest, FmtNamesAndRecordings)
{
    EXPECT_EQ(Fmt("7", 2), "07");
    EXPECT_EQ(Fmt("2026", 2), "2026");
    EXPECT_EQ(Fmt("", 3), "000");
    EXPECT_EQ(RecordingTimeName(Dec14At(9, 5, 3)), "20261214090503");
    EXPECT_TRUE(IsRecordingName("a.AVI"));
    EXPECT_TRUE(IsRecordingName("20261214090503.avi"));
    EXPECT_FALSE(IsRecordingName("notes.txt"));
    EXPECT_FALSE(IsRecordingName("SAVI"));  // "AVI" without the dot is no recording
    EXPECT_FALSE(IsRecordingName(".av"));
}

TEST(RecordingNamesTest, ServerNamesStayInsideTheRecordingFolder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Cam1", "Cam1"},
        {"..", "_"},
        {".", "_"},
        {"../../etc", ".._.._etc"},
        {"a/b\\c", "a_b_c"},
        {std::string("x\x01y\ny", 5), "x_y_y"},
        {"", "_"},
        // A name that would be another camera's kept motion folder.
        {"Cam0_MotionFiles", "Cam0_MotionFiles_"},
        {"Cam0_MotionFiles_", "Cam0_MotionFiles__"},
        {"cam0_MOTIONFILES", "cam0_MOTIONFILES_"},
        {"_MotionFiles", "_MotionFiles_"},
        {"Cam0/MotionFiles", "Cam0_MotionFiles_"},
        {"Cam0_MotionFilesX", "Cam0_MotionFilesX"},
        {"MotionFiles", "MotionFiles"},
        // ... once a file system that folds names has folded it.
        {"Cam0_MotionFiles.", "Cam0_MotionFiles._"},
        {"Cam0_MotionFiles .. ", "Cam0_MotionFiles .. _"},
        {"Cam0_MotionFiles_.", "Cam0_MotionFiles_._"},
        {"Cam0_Motionf\u0131les", "Cam0_Motionf\u0131les_"},
        {"Cam0_MotionFile\u017f", "Cam0_MotionFile\u017f_"},
        {"Cam0_MotionFiles.x", "Cam0_MotionFiles.x"},
    };
    for (const auto& [name, folder] : cases) {
        EXPECT_EQ(CameraFolderName(name, false), folder) << name;
        EXPECT_EQ(CameraFolderName(name, true), folder + "_MotionFiles") << name;
    }
}

// Many file times converted in a row come out as one at a time would.
TEST(RecordingNamesTest, LocalDatesAsLocalDate)
{
    using std::chrono::milliseconds;
    using std::chrono::system_clock;
    const LocalDates localDates;
    for (const long long ms : {0LL, 999LL, -1LL, -86400001LL, 1781419503250LL, 1765700000000LL,
             1751300000123LL, -315619200000LL, 2240524800999LL}) {
        const system_clock::time_point t {milliseconds(ms)};
        EXPECT_DOUBLE_EQ(localDates(t), LocalDate(t)) << ms;
    }
}

class PrepareTest : public RecordingFixture {
protected:
    void SetUp() override
    {
        testing::CoreApp();
        RecordingFixture::SetUp();
        AddCameras(2);
    }
    // A preparation and then the event loop its caller returns to, where
    // its boxes open.
    bool Prepare(int row, std::int32_t mode = kStartManual)
    {
        failCode = -7;
        const bool prepared =
            files.PrepareRecordingFile(static_cast<std::int16_t>(row), failCode, mode);
        QCoreApplication::sendPostedEvents();
        return prepared;
    }
    std::string Recording(const std::string& folder, const std::string& name) const
    {
        return Folder(folder) + "/" + name;
    }

    RecordingFiles files {cams, main, disks};
    std::int32_t failCode = 0;
};

TEST_F(PrepareTest, PathFromFolderCameraNameAndTime)
{
    for (const std::string& text : {Folder("rec"), Folder("rec") + "/"}) {
        CamProp(0, AVIFilePath) = CamValue(text);
        ASSERT_TRUE(Prepare(0));
        EXPECT_EQ(cams[0].aviFileName, Recording("rec/Cam0", "20261214090503.avi"));
        EXPECT_TRUE(std::filesystem::is_directory(Folder("rec/Cam0")));
    }
    CamProp(1, SysName) = CamValue("../../outside");
    ASSERT_TRUE(Prepare(1));
    EXPECT_EQ(cams[1].aviFileName, Recording("rec/.._.._outside", "20261214090503.avi"));
}

// Server names longer than a file name can be: the folder is cut on a whole
// UTF-8 character and keeps distinct names apart; a name that fits keeps
// its folder.
TEST_F(PrepareTest, LongServerNamesStillGetAFolderOfTheirOwn)
{
    std::string accents;
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xA9";  // é, 400 bytes in all
    const std::string names[] = {std::string(300, 'N'), std::string(301, 'N'), accents,
        accents + "x", std::string(255, 'N'), std::string(243, 'N')};
    UseOverWrite = 0;
    KeepMotionFile = 1;
    std::set<std::string> folders;
    for (const std::string& name : names) {
        for (const std::int32_t mode : {kStartManual, kStartMotion}) {
            SCOPED_TRACE(
                std::to_string(name.size()) + " bytes, start mode " + std::to_string(mode));
            CamProp(0, SysName) = CamValue(name);
            ASSERT_TRUE(Prepare(0, mode));
            const std::filesystem::path file(cams[0].aviFileName);
            const std::string folder = file.parent_path().filename().string();
            EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
            EXPECT_LE(folder.size(), 255u);
            EXPECT_EQ(QString::fromUtf8(folder.data(), static_cast<qsizetype>(folder.size()))
                          .toUtf8()
                          .toStdString(),
                folder);
            const std::string today = mode == kStartMotion ? name + "_MotionFiles" : name;
            if (today.size() <= 255) {
                EXPECT_EQ(folder, today);
            } else {
                EXPECT_EQ(folder.substr(0, 200), today.substr(0, 200));
            }
            if (mode == kStartMotion) {
                EXPECT_TRUE(folder.ends_with("_MotionFiles"));
            }
            folders.insert(folder);
        }
    }
    EXPECT_EQ(folders.size(), 2 * std::size(names));
}

TEST_F(PrepareTest, KeptMotionRecordingGoesBesideTheCameraFolder)
{
    UseOverWrite = 1;
    KeepMotionFile = 1;
    CamProp(0, DriverIndex) = CamValue(std::int32_t {2});
    CamProp(0, PathOptions) = CamValue(std::int32_t {3});
    CamProp(0, AVIFilePath2) = CamValue(Folder("two"));
    ASSERT_TRUE(Prepare(0, kStartMotion));
    EXPECT_EQ(cams[0].aviFileName, Recording("two/Cam0_MotionFiles", "20261214090503.avi"));
    EXPECT_EQ(CamLong(0, DriverIndex), 2);  // not forced back to folder 1
}

// A server named after another camera's kept motion folder records beside
// it, and its recycling never reaches the kept recordings.
TEST_F(PrepareTest, ANameNeverLeadsIntoAnotherCamerasKeptMotionFolder)
{
    UseOverWrite = 1;
    OverWriteMode = 1;
    DiskReservedSpace = 500;
    disks.otherwise = 10 * 1024.0 * 1024.0;
    for (int k = 0; k < 6; ++k)
        WriteFile(Folder("rec/Cam0_MotionFiles/2026121400000" + std::to_string(k) + ".avi"),
            clock.Now() - (10 - k) / 24.0);
    CamProp(1, SysName) = CamValue("Cam0_MotionFiles");
    ASSERT_TRUE(Prepare(1));
    EXPECT_EQ(cams[1].aviFileName, Recording("rec/Cam0_MotionFiles_", "20261214090503.avi"));
    EXPECT_EQ(FilesIn(Folder("rec/Cam0_MotionFiles")).size(), 6u);
}

TEST_F(PrepareTest, FolderRotation)
{
    struct Case {
        const char* name;
        std::int32_t pathOptions, driverIndex;
        const char* folder2;
        bool want;
        std::int32_t driverAfter;
        const char* file;  // under the program folder, when prepared
    };
    const Case cases[] = {
        {"folder 1 disabled, 2 used", 2, 1, "two", true, 2, "two/Cam0/20261214090503.avi"},
        {"no folder enabled", 0, 1, "two", false, 1, nullptr},
        {"folder 2 empty ends at once", 4, 2, "", false, 2, nullptr},
        {"no such folder number", 1, 0, "two", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        CamProp(0, PathOptions) = CamValue(c.pathOptions);
        CamProp(0, DriverIndex) = CamValue(c.driverIndex);
        CamProp(0, AVIFilePath2) = CamValue(c.folder2[0] ? Folder(c.folder2) : std::string());
        CamProp(0, AVIFilePath3) = CamValue(Folder("three"));
        cams[0].aviFileName.clear();
        EXPECT_EQ(Prepare(0), c.want) << c.name;
        EXPECT_EQ(failCode, 0) << c.name;
        EXPECT_EQ(CamLong(0, DriverIndex), c.driverAfter) << c.name;
        if (c.file) {
            EXPECT_EQ(cams[0].aviFileName, Folder(c.file)) << c.name;
        }
        EXPECT_FALSE(std::filesystem::exists(Folder("three"))) << c.name;
    }
}

TEST_F(PrepareTest, WithoutRecyclingTheFolderNeedsMoreThanTheReserve)
{
    DiskReservedSpace = 100;
    const double reserve = 100.0 * 1024 * 1024;
    CamProp(0, PathOptions) = CamValue(std::int32_t {3});
    CamProp(0, AVIFilePath2) = CamValue(Folder("two"));
    disks.byPrefix[Folder("rec")] = reserve;  // equal is not enough
    disks.byPrefix[Folder("two")] = reserve + 1;
    ASSERT_TRUE(Prepare(0));
    EXPECT_EQ(CamLong(0, DriverIndex), 2);
    EXPECT_EQ(cams[0].aviFileName, Folder("two/Cam0/20261214090503.avi"));

    // Neither has room: every folder is tried and the folder number is put back.
    disks.byPrefix[Folder("two")] = 5.0;
    EXPECT_FALSE(Prepare(0));
    EXPECT_EQ(failCode, 0);
    EXPECT_EQ(CamLong(0, DriverIndex), 2);
}

TEST_F(PrepareTest, SecondPreparationInTheSameSecondKeepsTheFirstRecording)
{
    ASSERT_TRUE(Prepare(0));
    const std::string first = cams[0].aviFileName;
    WriteFile(first, clock.Now(), 100);
    ASSERT_TRUE(Prepare(0));
    EXPECT_NE(cams[0].aviFileName, first);
    EXPECT_EQ(cams[0].aviFileName, Folder("rec/Cam0/20261214090503_2.avi"));
    EXPECT_TRUE(std::filesystem::exists(first));
}

// Two cameras of one name share a camera folder. A camera that records has
// its file only from its first frame on: until it is done with its name, no
// other camera is handed that name.
TEST_F(PrepareTest, ANameHandedToACameraStaysItsOwnUntilItIsDoneWithIt)
{
    struct Case {
        const char* name;
        std::string folderOfCamera1;
        bool camera0Records;
        bool camera0Stops;
        std::string expected;
    };
    const Case cases[] = {
        {"recording, no frame yet", Folder("rec"), true, false, "20261214090503_2.avi"},
        {"through another text of the folder", Folder("rec") + "/./", true, false,
            "20261214090503_2.avi"},
        {"handed, never started", Folder("rec"), false, false, "20261214090503.avi"},
        {"stopped before its first frame", Folder("rec"), true, true, "20261214090503.avi"},
    };
    CamProp(1, SysName) = CamValue("Cam0");
    for (const Case& c : cases) {
        cams[0] = FakeLiveControl();
        cams[1] = FakeLiveControl();
        CamProp(1, AVIFilePath) = CamValue(c.folderOfCamera1);
        ASSERT_TRUE(Prepare(0)) << c.name;
        ASSERT_EQ(cams[0].aviFileName, Recording("rec/Cam0", "20261214090503.avi")) << c.name;
        if (c.camera0Records)
            cams[0].CaptureVideoStart();
        if (c.camera0Stops)
            cams[0].CaptureVideoStop();
        ASSERT_TRUE(Prepare(1)) << c.name;
        EXPECT_EQ(std::filesystem::path(cams[1].aviFileName).filename(), c.expected) << c.name;
        EXPECT_TRUE(std::filesystem::equivalent(
            std::filesystem::path(cams[1].aviFileName).parent_path(), Folder("rec/Cam0")))
            << c.name;
    }
}

TEST_F(PrepareTest, FailedMeasurementDeletesNothingAndIsReported)
{
    UseOverWrite = 1;
    DiskReservedSpace = 1000;
    WriteFile(Folder("rec/Cam0/20200101000000.avi"), Dec14At(0, 0, 0) - 400);
    for (std::int32_t mode : {0, 1}) {
        OverWriteMode = mode;
        disks.otherwise = std::nullopt;
        main.status.clear();
        EXPECT_TRUE(Prepare(0)) << mode;
        EXPECT_TRUE(std::filesystem::exists(Folder("rec/Cam0/20200101000000.avi"))) << mode;
        ASSERT_FALSE(main.status.empty());
        EXPECT_NE(main.status.back().find("could not be measured"), std::string::npos);
    }
    // Without recycling the folder cannot be shown to have room.
    UseOverWrite = 0;
    EXPECT_FALSE(Prepare(0));
}

class RecycleTest : public PrepareTest {
protected:
    void SetUp() override
    {
        PrepareTest::SetUp();
        UseOverWrite = 1;
        DiskReservedSpace = 500;
        OverWriteTime = 60;
        CamProp(0, DriverIndex) = CamValue(std::int32_t {3});
        for (int k = 0; k < 6; ++k)
            WriteFile(Old(k), clock.Now() - (10 - k) / 24.0);  // 10 .. 5 hours old
        WriteFile(Folder("rec/Cam0/notes.txt"), clock.Now() - 30);
        WriteFile(Folder("rec/Cam0/old.AVIX"), clock.Now() - 30);
        WriteFile(Folder("rec/Cam0/Sub/x.avi"), clock.Now() - 30);
    }
    std::string Old(int k) const
    {
        return Folder("rec/Cam0/2026121400000" + std::to_string(k) + ".avi");
    }
    std::size_t Recordings() const
    {
        std::size_t n = 0;
        for (const std::string& name : FilesIn(Folder("rec/Cam0")))
            n += IsRecordingName(name) ? 1 : 0;
        return n;
    }
    static constexpr double kMB = 1024.0 * 1024.0;
};

TEST_F(RecycleTest, ByAgeDeletesOnlyOldRecordings)
{
    OverWriteMode = 0;
    OverWriteTime = 7 * 60;  // recordings 8, 9 and 10 hours old go
    WriteFile(Folder("rec/Cam0/20261214090000.avi"), clock.Now() - 7 / 24.0);  // exactly 7 h: stays
    ASSERT_TRUE(Prepare(0));
    EXPECT_EQ(CamLong(0, DriverIndex), 1);
    EXPECT_FALSE(std::filesystem::exists(Old(0)));
    EXPECT_FALSE(std::filesystem::exists(Old(2)));
    EXPECT_TRUE(std::filesystem::exists(Old(3)));
    EXPECT_TRUE(std::filesystem::exists(Folder("rec/Cam0/20261214090000.avi")));
    for (const char* other : {"notes.txt", "old.AVIX", "Sub/x.avi"})
        EXPECT_TRUE(std::filesystem::exists(Folder(std::string("rec/Cam0/") + other))) << other;
    EXPECT_EQ(sleeper.Waits(), std::vector<int>({100, 100, 100}));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(RecycleTest, ByAgeShortOfSpaceDeletesTheOldestAndWarnsOncePerRun)
{
    OverWriteMode = 0;
    OverWriteTime = 100000;
    disks.otherwise = 200 * kMB;
    ASSERT_TRUE(Prepare(0));
    EXPECT_FALSE(std::filesystem::exists(Old(0)));
    EXPECT_TRUE(std::filesystem::exists(Old(1)));
    EXPECT_EQ(main.status.back(), "This Path is no disk-space to chang then HDD Reserved Space .");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt,
        "127.0.0.1\r\nDISK is FULL please kill the other files total sizes is  " +
            std::to_string(300 * 1048576LL));
    EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");

    ASSERT_TRUE(Prepare(0));  // the same run: no second box
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Old(1)));

    disks.otherwise = 900 * kMB;  // room again ends the run
    ASSERT_TRUE(Prepare(0));
    disks.otherwise = 100 * kMB;
    ASSERT_TRUE(Prepare(0));
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(RecycleTest, BySpaceDeletesOldestUntilAboveTheReserveAndKeepsThree)
{
    OverWriteMode = 1;
    // Each deletion frees 100 MB, starting from 250 MB free.
    double freeBytes = 250 * kMB;
    disks.perMeasurement = [&](const std::string&) {
        const double now = freeBytes;
        freeBytes += 100 * kMB;
        return std::optional<double>(now);
    };
    ASSERT_TRUE(Prepare(0));
    // 350, 450, 550: three deletions bring it above 500 MB.
    EXPECT_FALSE(std::filesystem::exists(Old(2)));
    EXPECT_TRUE(std::filesystem::exists(Old(3)));
    EXPECT_TRUE(boxes.Shown().empty());

    // Never fewer than three recordings, and other files are no recordings.
    disks.perMeasurement = nullptr;
    disks.otherwise = 10 * kMB;
    ASSERT_TRUE(Prepare(0));
    EXPECT_EQ(Recordings(), 3u);
    EXPECT_TRUE(std::filesystem::exists(Folder("rec/Cam0/notes.txt")));
    EXPECT_TRUE(std::filesystem::exists(Folder("rec/Cam0/old.AVIX")));
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

// With the clock set back behind every recording, short of space, the
// oldest recording still goes and the recording goes ahead.
TEST_F(RecycleTest, TheOldestGoesAlsoWhenTheClockWasSetBack)
{
    disks.otherwise = 10 * kMB;
    clock.Set(clock.Now() - 1);  // a day back: every recording lies after now
    const struct {
        std::int32_t mode;
        int lastGone;  // by age the oldest; by space down to three
    } cases[] = {{0, 0}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        OverWriteMode = c.mode;
        ASSERT_TRUE(Prepare(0));
        EXPECT_EQ(failCode, 0);
        EXPECT_FALSE(std::filesystem::exists(Old(c.lastGone)));
        EXPECT_TRUE(std::filesystem::exists(Old(c.lastGone + 1)));
    }
}

TEST_F(RecycleTest, NeverDeletesAFileAnotherCameraRecordsInto)
{
    OverWriteMode = 1;
    disks.otherwise = 10 * kMB;
    // Camera 1 has the same name, so the same folder, and records into the
    // oldest file.
    CamProp(1, SysName) = CamValue("Cam0");
    cams[1].state = 2;
    cams[1].aviFileName = Old(0);
    ASSERT_TRUE(Prepare(0));
    EXPECT_TRUE(std::filesystem::exists(Old(0)));
    EXPECT_EQ(Recordings(), 4u);  // three deletable ones kept, plus the one in use
}

// A recording the operator made read-only to keep it cannot be deleted
// without force: recycling passes it over, deletes the others it would
// have deleted, tells it once, and the recording goes ahead.
TEST_F(RecycleTest, AnUndeletableRecordingIsPassedOverAndToldOnce)
{
    struct Case {
        const char* name;
        std::int32_t overWriteMode;
        double freeBytes;
        int readOnly;           // of Old(0..5)
        std::vector<int> kept;  // after the first preparation
    };
    const Case cases[] = {
        // All six are past the age; the read-only one stays.
        {"by age", 0, 1e12, 0, {0}},
        // Short of space, oldest first: three besides it stay.
        {"by space", 1, 10 * kMB, 1, {1, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 6; ++k)
            WriteFile(Old(k), clock.Now() - (10 - k) / 24.0);
        const std::string readOnly = Old(c.readOnly);
        std::filesystem::permissions(
            readOnly, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        OverWriteMode = c.overWriteMode;
        disks.otherwise = c.freeBytes;
        const auto told = [&] {
            return std::count_if(
                boxes.Shown().begin(), boxes.Shown().end(), [&](const kui::MessageBoxRequest& box) {
                    return box.prompt.rfind("127.0.0.1\r\n", 0) == 0 &&
                        box.prompt.find(readOnly) != std::string::npos;
                });
        };
        ASSERT_TRUE(Prepare(0));
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(std::filesystem::exists(Old(k)),
                std::find(c.kept.begin(), c.kept.end(), k) != c.kept.end())
                << k;
        EXPECT_EQ(told(), 1);
        // Told once: the next preparation passes it over without a box.
        ASSERT_TRUE(Prepare(0));
        EXPECT_TRUE(std::filesystem::exists(readOnly));
        EXPECT_EQ(told(), 1);
        std::filesystem::permissions(
            readOnly, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    }
}

// Recycling that fails switches recycling off for the camera folder and
// tells which camera no longer recycles; a preparation there that succeeds
// without it, or the operator switching recycling on, brings it back.
TEST_F(RecycleTest, RecyclingOffAfterAFailureUntilASuccessOrTheOperator)
{
    for (const bool byOperator : {true, false}) {
        SCOPED_TRACE(byOperator ? "switched on again" : "a success");
        OverWriteMode = 1;
        DiskReservedSpace = 500;
        // The free space cannot be read again after the first deletion.
        int measured = 0;
        disks.perMeasurement = [&](const std::string&) -> std::optional<double> {
            if (++measured == 2)
                rt::Raise(5, "the disk did not answer");
            return 10 * kMB;
        };
        const std::size_t before = Recordings();
        const std::size_t boxesBefore = boxes.Shown().size();
        EXPECT_FALSE(Prepare(0));
        EXPECT_EQ(failCode, 1);
        ASSERT_EQ(boxes.Shown().size(), boxesBefore + 1);
        const std::string told = boxes.Shown().back().prompt;
        EXPECT_EQ(told.rfind("127.0.0.1\r\nRecycling failed in " + Folder("rec/Cam0"), 0), 0u)
            << told;
        EXPECT_EQ(Recordings(), before - 1);

        // Without recycling the folder is short of space: nothing goes.
        EXPECT_FALSE(Prepare(0));
        EXPECT_EQ(failCode, 0);
        EXPECT_EQ(Recordings(), before - 1);

        if (byOperator) {
            files.RecyclingSwitchedOn();
        } else {
            DiskReservedSpace = 1;  // room without recycling
            ASSERT_TRUE(Prepare(0));
            EXPECT_EQ(Recordings(), before - 1);
            DiskReservedSpace = 500;
        }
        ASSERT_TRUE(Prepare(0));
        EXPECT_LT(Recordings(), before - 1) << "recycles again";
        disks.perMeasurement = nullptr;
        for (int k = 0; k < 6; ++k)
            WriteFile(Old(k), clock.Now() - (10 - k) / 24.0);
    }
}

// The camera folder is listed once and kept between preparations; what
// changed since still decides. A recording written since it was listed (by
// a program other than this one, still writing) looks as old as it was; a
// time set back is older than the listing knew, also when it was set back
// through a second name of the recording in another folder (a backup made
// by hard links), of which the camera folder hears nothing.
TEST_F(RecycleTest, ChangesSinceTheLastPreparationDecideWhatGoes)
{
    enum class Change { writtenSince, setBack, setBackThroughLinkElsewhere };
    const struct {
        const char* change;
        std::int32_t overWriteMode;
        int changed;  // the recording changed after the first preparation
        Change how;
        std::vector<int> gone, kept;
    } cases[] = {
        {"by age, written since", 0, 0, Change::writtenSince, {1, 2}, {0, 3}},
        {"by age, set back", 0, 5, Change::setBack, {0, 1, 2, 5}, {3, 4}},
        {"by age, set back through a link", 0, 5, Change::setBackThroughLinkElsewhere, {0, 1, 2, 5},
            {3, 4}},
        {"by space, written since", 1, 0, Change::writtenSince, {1}, {0, 2}},
        {"by space, set back", 1, 4, Change::setBack, {4}, {0, 1}},
        {"by space, set back through a link", 1, 4, Change::setBackThroughLinkElsewhere, {4},
            {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        std::filesystem::remove_all(Folder("rec/Cam0"));
        std::filesystem::remove_all(Folder("backup"));
        for (int k = 0; k < 6; ++k)
            WriteFile(Old(k), clock.Now() - (10 - k) / 24.0);  // 10 .. 5 hours old
        const std::string link = Folder("backup/" + std::to_string(c.changed) + ".avi");
        if (c.how == Change::setBackThroughLinkElsewhere) {
            std::filesystem::create_directories(Folder("backup"));
            std::filesystem::create_hard_link(Old(c.changed), link);
        }
        OverWriteMode = 0;
        OverWriteTime = 100000;
        disks.perMeasurement = nullptr;
        ASSERT_TRUE(Prepare(0));
        ASSERT_EQ(Recordings(), 6u);

        const auto secondsAgo = [&](double hours) {
            return std::chrono::system_clock::to_time_t(MomentOf(clock.Now() - hours / 24.0));
        };
        // Still open for writing when the next preparation comes.
        const bool writtenSince = c.how == Change::writtenSince;
        const int writer = writtenSince ? ::open(Old(c.changed).c_str(), O_WRONLY | O_APPEND) : -1;
        if (writtenSince) {
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::write(writer, "more", 4), 4);
            // The write's own time, an hour ago by the test's clock.
            const timespec times[2] = {{0, UTIME_OMIT}, {secondsAgo(1), 0}};
            ASSERT_EQ(::futimens(writer, times), 0);
        } else {
            const timespec times[2] = {{secondsAgo(20), 0}, {secondsAgo(20), 0}};
            const std::string path = c.how == Change::setBack ? Old(c.changed) : link;
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        OverWriteMode = c.overWriteMode;
        OverWriteTime = 7 * 60;  // by age, 8 hours and older go
        int measured = 0;
        if (c.overWriteMode == 1) {
            disks.perMeasurement = [&](const std::string&) {
                // One deletion makes room.
                return std::optional<double>(measured++ == 0 ? 10 * kMB : 900 * kMB);
            };
        }
        ASSERT_TRUE(Prepare(0));
        for (const int k : c.gone)
            EXPECT_FALSE(std::filesystem::exists(Old(k))) << k;
        for (const int k : c.kept)
            EXPECT_TRUE(std::filesystem::exists(Old(k))) << k;
        if (writer >= 0)
            ::close(writer);
    }
}

// Which recordings go and in which order: by age in the folder's (name)
// order, by space the oldest first, and of recordings of the same second
// the first in the folder's order. Other files, a recording another camera
// records into and recordings newer than the limit stay.
TEST_F(PrepareTest, RecyclingDeletesInTheFolderOrderOrOldestFirst)
{
    UseOverWrite = 1;
    DiskReservedSpace = 500;
    OverWriteTime = 6 * 60;
    const DATE now = clock.Now();
    const double hour = 1 / 24.0;
    const struct {
        const char* name;
        DATE modified;
    } fixture[] = {
        {"0.avi", now - 1 * hour},
        {"a.avi", now - 5 * hour},
        {"b.AVI", now - 9 * hour},
        {"c.avi", now - 9 * hour},  // the same moment as b
        {"d.avi", now - 7 * hour},
        {"e.avi", now - 9 * hour},  // 400 ms after b (below)
        {"f.avi", now - 2 * hour},
        {"g.txt", now - 20 * hour},
        {"y.avi", now - 30 * hour},  // camera 1 records into it
        {"z.avi", now - 8 * hour},
    };
    CamProp(1, SysName) = CamValue("Cam0");
    cams[1].state = 2;
    cams[1].aviFileName = Folder("rec/Cam0/y.avi");
    const struct {
        std::int32_t overWriteMode;
        std::vector<std::string> deleted;
    } cases[] = {
        // By age; then, as space is short, the oldest of what is left only
        // while more than three recordings remain that may go (0, a and f:
        // g.txt and y.avi do not count).
        {0, {"b.AVI", "c.avi", "d.avi", "e.avi", "z.avi"}},
        {1, {"b.AVI", "c.avi", "e.avi", "z.avi", "d.avi"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overWriteMode);
        std::filesystem::remove_all(Folder("rec/Cam0"));
        for (const auto& f : fixture)
            WriteFile(Folder(std::string("rec/Cam0/") + f.name), f.modified);
        const std::filesystem::path e = Folder("rec/Cam0/e.avi");
        std::filesystem::last_write_time(
            e, std::filesystem::last_write_time(e) + std::chrono::milliseconds(400));
        OverWriteMode = c.overWriteMode;
        disks.otherwise = 10 * 1024.0 * 1024.0;  // short of space all along
        std::vector<std::string> before = FilesIn(Folder("rec/Cam0"));
        std::vector<std::string> deleted;
        sleeper.OnSleep([&](int) {
            const std::vector<std::string> after = FilesIn(Folder("rec/Cam0"));
            for (const std::string& name : before)
                if (std::find(after.begin(), after.end(), name) == after.end())
                    deleted.push_back(name);
            before = after;
        });
        ASSERT_TRUE(Prepare(0));
        sleeper.OnSleep(nullptr);
        EXPECT_EQ(deleted, c.deleted);
    }
}

// A folder that cannot be made (a file stands in its way) fails every
// preparation alike: told once, and again only once something changed: the
// camera's folders or the recording options, or a preparation succeeded.
TEST_F(PrepareTest, AFailureIsToldOnceUntilSomethingChanges)
{
    WriteFile(Folder("blocker"), clock.Now());
    const auto folderBoxes = [&] {
        return std::count_if(boxes.Shown().begin(), boxes.Shown().end(),
            [](const kui::MessageBoxRequest& box) { return box.title == "CreateDeepDirectory"; });
    };
    const auto expectTold = [&](long times, const char* why) {
        EXPECT_FALSE(Prepare(0)) << why;
        EXPECT_EQ(folderBoxes(), times) << why;
    };
    CamProp(0, AVIFilePath) = CamValue(Folder("blocker/rec"));
    expectTold(1, "first failure");
    expectTold(1, "the same failure");
    expectTold(1, "and again");
    CamProp(0, AVIFilePath) = CamValue(Folder("blocker/other"));
    expectTold(2, "another folder");
    DiskReservedSpace = 700;
    expectTold(3, "another option");
    expectTold(3, "the same again");
    CamProp(0, AVIFilePath) = CamValue(Folder("rec"));
    ASSERT_TRUE(Prepare(0));
    CamProp(0, AVIFilePath) = CamValue(Folder("blocker/other"));
    expectTold(4, "after a success");
    // Another camera's failure is its own.
    CamProp(1, AVIFilePath) = CamValue(Folder("blocker/other"));
    EXPECT_FALSE(Prepare(1));
    EXPECT_EQ(folderBoxes(), 5);
}

TEST_F(PrepareTest, CreateDeepDirectory)
{
    EXPECT_TRUE(files.CreateDeepDirectory(Folder("a/b/c/")));
    EXPECT_TRUE(std::filesystem::is_directory(Folder("a/b/c")));
    EXPECT_TRUE(files.CreateDeepDirectory(Folder("a/b/c")));
    // A root that does not exist is reported with the language text.
    EXPECT_FALSE(files.CreateDeepDirectory("no-such-root-here/x"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].buttons, vbCritical);
    // A file in the way is reported in the error box.
    WriteFile(Folder("f"), clock.Now());
    EXPECT_FALSE(files.CreateDeepDirectory(Folder("f/g")));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].title, "CreateDeepDirectory");
}

}  // namespace
}  // namespace kestrum::recording::test
