#pragma once
// The recording file of a camera: which of its four folders, the camera's own
// folder in it, a name from the local date and time, and room on the disk,
// recycling the camera's old recordings when the operator asked for it.

#include "app/recording/RecordingPorts.h"
#include "app/recording/WaitingBoxes.h"
#include "platform/runtime/fso/KeptListings.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrum::recording {

// StartMode of a recording.
inline constexpr std::int32_t kStartManual = 0;
inline constexpr std::int32_t kStartSchedule = 1;
inline constexpr std::int32_t kStartMotion = 2;

// How a recording of this start mode is kept, by the recycling options.
struct RecordingWay {
    bool recycle = false;       // old recordings may be deleted for room
    bool motionFolder = false;  // SysName + "_MotionFiles"
    bool firstFolder = false;   // DriverIndex := 1 before the attempts
};
RecordingWay ChooseRecordingWay(
    std::int32_t lStartMode, std::int32_t useOverWrite, std::int32_t keepMotionFile);

// The camera's folder name: its server-reported name made into one plain
// name, so that it never leads out of the recording folder nor into
// another camera's kept motion folder, and no longer than a file system
// takes one name.
std::string CameraFolderName(const std::string& sysName, bool motionFolder);

// sValue with "0" in front up to iNumOfDigit characters.
std::string Fmt(const std::string& sValue, std::int16_t iNumOfDigit);

// The date-time name of a recording, "yyyyMMddHHmmss", for a local date.
std::string RecordingTimeName(double localDate);

// Whether a file name is a recording that recycling may delete.
bool IsRecordingName(const std::string& fileName);

class RecordingFiles {
public:
    RecordingFiles(ILiveControls& cams, IMainWindowSurface& main, IFreeSpace& disks)
        : cams_(cams), main_(main), disks_(disks)
    {
    }

    // Prepares the next recording file of camera row iIndex and hands its
    // path to the camera's live control (AVIFileName). lFailCode (read after
    // a false result): 1 when it failed while recycling, which switches
    // recycling off for that camera folder alone until a preparation there
    // succeeds or recycling is switched on again, 0 otherwise.
    //
    // Its boxes open from the event loop once the caller has returned to
    // it, after the start; a box already told for the camera is only
    // logged until its preparation succeeds or its recording settings
    // change.
    bool PrepareRecordingFile(
        std::int16_t iIndex, std::int32_t& lFailCode, std::int32_t lStartMode);

    // The operator switched recycling on (again): every camera folder
    // recycles again.
    void RecyclingSwitchedOn();

    // The boxes of recording starts, waiting for the event loop.
    WaitingBoxes& Boxes() { return boxes_; }

    // Makes a recording path usable: deletes a file at that path, or creates
    // its folder. Never reports.
    void CheckAVIFileName(const std::string& sAVIFile);
    // Creates every missing folder of sPath; true when it exists afterwards.
    bool CreateDeepDirectory(const std::string& sPath);

private:
    struct Attempt;
    struct Listing;
    bool Prepare(int row, std::int32_t& lFailCode, std::int32_t lStartMode);
    void TellOnce(int row, bool prepared, const std::vector<kui::MessageBoxRequest>& boxes);
    bool RecycleByAge(const Attempt& a, std::optional<double> freeBytes, std::int32_t& lFailCode);
    bool RecycleBySpace(const Attempt& a, std::optional<double> freeBytes, std::int32_t& lFailCode);
    void LowSpaceNotice(const Attempt& a, double freeBytes);
    // False when no recording went: none may go while only three remain.
    bool DeleteOldestRecording(Listing& files, const Attempt& a);
    // False when the recording could not be deleted: it is passed over.
    bool DeleteRecording(Listing& files, std::size_t index, const Attempt& a);
    // Names of files in the camera folder that a camera records into now.
    std::set<std::string> FilesInUse(const std::string& cameraFolder);
    std::optional<double> MeasureFreeSpace(const Attempt& a);
    // The free path of the date-time name in the camera folder for the
    // camera of control `ctrl`, which it is handed from here on.
    std::string UnusedRecordingPath(
        std::int32_t ctrl, const std::string& folder, const std::string& name);
    // Whether the path was handed to the camera of another control that is
    // not done with it yet.
    bool HandedToAnother(std::int32_t ctrl, const std::string& path);

    ILiveControls& cams_;
    IMainWindowSurface& main_;
    IFreeSpace& disks_;
    // Camera folders whose low-space box was shown in the current run of
    // short preparations.
    std::set<std::string> warnedFolders_;
    // Camera folders whose recycling failed: they record as without
    // recycling until a preparation there succeeds or the operator switches
    // recycling on again.
    std::set<std::string> recyclingOff_;
    // Recordings that could not be deleted, told once.
    std::set<std::string> undeletableTold_;
    // Per camera row, the kinds of box told since its last successful
    // preparation, under the recording settings they were told for.
    struct Told {
        std::string settings;
        std::set<std::string> kinds;
    };
    std::map<int, Told> told_;
    WaitingBoxes boxes_;
    // The recording path last handed to each camera (by control), until the
    // camera no longer records: its file may be made only at its first
    // frame, so the disk alone cannot tell that the name is taken.
    std::map<std::int32_t, std::string> handed_;
    // The camera folders as the last preparations listed them, for the run
    // of the program.
    fso::KeptListings listings_;
};

}  // namespace kestrum::recording
