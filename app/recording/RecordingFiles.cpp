#include "app/recording/RecordingFiles.h"

#include "app/foundation/modFileDisk.h"
#include "app/program/CamAccess.h"
#include "app/recording/LocalTime.h"
#include "app/recording/RecordingLog.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/PlainName.h"
#include "platform/runtime/fso/FileSystemObject.h"
#include "platform/ui/MsgBox.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace kestrum::recording {
namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr double kSpaceMargin = 104857600.0;  // recycling by space aims this far above the reserve
constexpr double kWarningThreshold = 314572800.0;  // the low-space box below this much free
constexpr std::size_t kKeptRecordings = 3;
constexpr int kWaitAfterDeleteMs = 100;
constexpr const char* kLowSpaceNotice =
    "This Path is no disk-space to chang then HDD Reserved Space .";

// The longest name of one folder that common Linux file systems take.
constexpr std::size_t kMaxFolderNameBytes = 255;

const CamPropertyIndex kFolderProperty[] = {AVIFilePath, AVIFilePath2, AVIFilePath3, AVIFilePath4};

// A number as the program prints it with a place for its sign.
std::string WithSignPlace(long long n)
{
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::uint32_t Fnv1a32(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Whether two recording paths name one file: the same name in the same
// folder, also when two folder texts lead to it.
bool SameRecording(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    const std::filesystem::path pa(a);
    const std::filesystem::path pb(b);
    if (pa.filename() != pb.filename())
        return false;
    if (pa.parent_path().lexically_normal() == pb.parent_path().lexically_normal())
        return true;
    std::error_code ec;
    return std::filesystem::equivalent(pa.parent_path(), pb.parent_path(), ec);
}

}  // namespace

bool RecordingFiles::HandedToAnother(std::int32_t ctrl, const std::string& path)
{
    for (auto it = handed_.begin(); it != handed_.end();) {
        const auto& [other, name] = *it;
        // A camera that records has its file from its first frame on, which
        // may come long after the start: until it has stopped, the name is
        // its own.
        bool stillOn = true;
        rt::PassOver([&, other = other] {
            ILiveControl& c = cams_.cam(other);
            stillOn = c.PlayState() == 2 || c.IsRecording();
        });
        if (!stillOn) {
            it = handed_.erase(it);
            continue;
        }
        if (other != ctrl && SameRecording(name, path))
            return true;
        ++it;
    }
    return false;
}

std::string RecordingFiles::UnusedRecordingPath(
    std::int32_t ctrl, const std::string& folder, const std::string& name)
{
    // The first free path of the name in the folder: a second recording
    // begun within the same second gets "_2", "_3", ... instead of
    // replacing the first or being refused its file at its first frame.
    const fso::FileSystemObject fs;
    const auto taken = [&](const std::string& path) {
        return fs.FileExists(path) || HandedToAnother(ctrl, path);
    };
    std::string path = folder + "/" + name + ".avi";
    for (int k = 2; taken(path); ++k)
        path = folder + "/" + name + "_" + std::to_string(k) + ".avi";
    handed_[ctrl] = path;
    return path;
}

// The files of a camera folder as one listing found them, in the folder's
// order, less those this preparation deleted since: 10,000 recordings are
// read once, not once for every count and every search of the oldest. The
// listing comes from the folders kept since the last preparation (files
// with a second name are read afresh there); a file written while the
// folder was being read may show an older time than its own, so a time that
// decides a deletion is read again first.
struct RecordingFiles::Listing {
    struct Entry {
        std::string name;
        DATE modified = 0;       // local
        bool deletable = false;  // a recording no camera records into
    };
    fso::KeptListings& kept;
    std::string folder;
    std::vector<Entry> entries;
    const LocalDates localDate;

    Listing(fso::KeptListings& listings, const std::string& cameraFolder,
        const std::set<std::string>& inUse)
        : kept(listings), folder(cameraFolder)
    {
        const std::vector<fso::FileEntry> files = kept.Entries(folder);
        entries.reserve(files.size());
        for (const fso::FileEntry& f : files) {
            const bool deletable = IsRecordingName(f.name) && inUse.count(f.name) == 0;
            entries.push_back({f.name, deletable ? localDate(f.modified) : 0, deletable});
        }
    }
    std::size_t Deletable() const
    {
        return static_cast<std::size_t>(std::count_if(
            entries.begin(), entries.end(), [](const Entry& e) { return e.deletable; }));
    }
    // Reads the entry's time as it is now; true when it is unchanged. A file
    // gone since is taken off the listing.
    bool Unchanged(std::size_t index)
    {
        Entry& entry = entries[index];
        const std::optional<fso::FileEntry> now = kept.Fresh(folder, entry.name);
        if (!now) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
            return false;
        }
        const DATE modified = localDate(now->modified);
        if (modified == entry.modified)
            return true;
        entry.modified = modified;
        return false;
    }
    // Deletes the entry's file without force and takes it off the listing.
    void Delete(std::size_t index)
    {
        fso::FileSystemObject().DeleteFile(JoinFolder(folder, entries[index].name), false);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    }
};

RecordingWay ChooseRecordingWay(
    std::int32_t lStartMode, std::int32_t useOverWrite, std::int32_t keepMotionFile)
{
    const bool recycling = useOverWrite == 1;
    if (lStartMode == kStartMotion && keepMotionFile != 0)
        return {false, true, false};
    if (lStartMode == kStartMotion && !recycling)
        return {false, false, false};
    return {recycling, false, recycling};
}

std::string CameraFolderName(const std::string& sysName, bool motionFolder)
{
    std::string name = rt::PlainName(sysName);
    if (name.empty())
        name = "_";
    // Only kept motion folders end in "_MotionFiles": a name ending so, or
    // so and "_"s, gets one "_" more, which keeps every other name's folder
    // its own. The name is compared as the file systems that fold names see
    // it (vfat, exFAT, CIFS): trailing dots and blanks dropped, upper and
    // lower case alike, also of letters such as the dotless i.
    QString folded = QString::fromStdString(name);
    while (folded.endsWith('.') || folded.endsWith(' '))
        folded.chop(1);
    while (folded.endsWith('_'))
        folded.chop(1);
    for (QChar& ch : folded)
        ch = ch.toUpper();
    if (folded.endsWith(QLatin1String("_MOTIONFILES")))
        name += '_';
    const std::string suffix = motionFolder ? "_MotionFiles" : "";
    if (name.size() + suffix.size() <= kMaxFolderNameBytes)
        return name + suffix;
    // A name the file system cannot take is cut on a whole UTF-8 character;
    // a hash of the whole name keeps long names that begin alike apart.
    char hash[10];
    std::snprintf(hash, sizeof hash, "~%08x", Fnv1a32(name));
    std::size_t cut = kMaxFolderNameBytes - suffix.size() - (sizeof hash - 1);
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut) + hash + suffix;
}

std::string Fmt(const std::string& sValue, std::int16_t iNumOfDigit)
{
    const long missing = static_cast<long>(iNumOfDigit) - static_cast<long>(sValue.size());
    if (missing <= 0)
        return sValue;
    return std::string(static_cast<std::size_t>(missing), '0') + sValue;
}

std::string RecordingTimeName(double localDate)
{
    const rt::DateParts p = rt::SplitDate(localDate);
    return Fmt(std::to_string(p.year), 4) + Fmt(std::to_string(p.month), 2) +
        Fmt(std::to_string(p.day), 2) + Fmt(std::to_string(p.hour), 2) +
        Fmt(std::to_string(p.minute), 2) + Fmt(std::to_string(p.second), 2);
}

bool IsRecordingName(const std::string& fileName)
{
    if (fileName.size() < 4)
        return false;
    std::string ext = fileName.substr(fileName.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".avi";
}

struct RecordingFiles::Attempt {
    int row = 0;
    std::string cameraFolder;
    std::string path;
    double reserve = 0;
    std::set<std::string> inUse;
};

bool RecordingFiles::PrepareRecordingFile(
    std::int16_t iIndex, std::int32_t& lFailCode, std::int32_t lStartMode)
{
    // A box opened here would hold the start it belongs to: a motion notice
    // meanwhile starts the camera again inside the box's loop, and the start
    // resumed after the answer reopens that recording. The boxes open once
    // the caller has started and returned to the event loop.
    bool prepared = false;
    std::vector<kui::MessageBoxRequest> boxes;
    {
        HeldBoxes held;
        prepared = Prepare(iIndex, lFailCode, lStartMode);
        boxes = held.Take();
    }
    TellOnce(iIndex, prepared, boxes);
    return prepared;
}

void RecordingFiles::TellOnce(
    int row, bool prepared, const std::vector<kui::MessageBoxRequest>& boxes)
{
    // What the camera's recording depends on: a change to any of it is
    // worth telling a failure again.
    std::string settings;
    rt::PassOver([&] {
        for (const CamPropertyIndex p : kFolderProperty)
            settings += CamProp(row, p).toText() + '\n';
        settings += CamProp(row, SysName).toText() + '\n' +
            std::to_string(CamLong(row, PathOptions)) + ' ' + std::to_string(UseOverWrite) + ' ' +
            std::to_string(OverWriteMode) + ' ' + std::to_string(OverWriteTime) + ' ' +
            std::to_string(DiskReservedSpace) + ' ' + std::to_string(KeepMotionFile);
    });
    Told& told = told_[row];
    if (prepared || told.settings != settings) {
        told.kinds.clear();
        told.settings = settings;
    }
    for (const kui::MessageBoxRequest& box : boxes) {
        qCWarning(lcRecording).noquote()
            << "preparing the recording of camera" << row << "gave the box" << box.title.c_str()
            << ":" << box.prompt.c_str();
        if (told.kinds.insert(BoxKind(row, box)).second)
            boxes_.Hold(row, box);
    }
}

void RecordingFiles::RecyclingSwitchedOn()
{
    for (const std::string& folder : recyclingOff_)
        qCInfo(lcRecording) << "recycling is on again in" << folder.c_str();
    recyclingOff_.clear();
}

bool RecordingFiles::Prepare(int row, std::int32_t& lFailCode, std::int32_t lStartMode)
{
    std::optional<std::int32_t> savedFolder;
    std::string recyclingFolder;
    try {
        const RecordingWay way = ChooseRecordingWay(lStartMode, UseOverWrite, KeepMotionFile);
        if (way.firstFolder)
            SetCamLong(row, DriverIndex, 1);
        lFailCode = 0;
        savedFolder = CamLong(row, DriverIndex);

        const fso::FileSystemObject fs;
        const std::string timeName = RecordingTimeName(rt::Now());
        for (int attempt = 0; attempt < 4; ++attempt) {
            const std::int32_t n = CamLong(row, DriverIndex);
            if (n < 1 || n > 4)
                rt::Raise(rt::kErrSubscript, "No recording folder " + std::to_string(n));
            const std::int32_t bit = 1 << (n - 1);
            const std::string folderText = CamProp(row, kFolderProperty[n - 1]).toText();
            const bool enabled = (CamLong(row, PathOptions) & bit) != 0;
            // Folder 1 is skipped when disabled before its text is looked at;
            // the other three end the preparation on an empty text first.
            if (n == 1 && !enabled) {
                SetCamLong(row, DriverIndex, 2);
                continue;
            }
            if (folderText.empty())
                return false;
            if (!enabled) {
                SetCamLong(row, DriverIndex, n == 4 ? 1 : n + 1);
                continue;
            }

            Attempt a;
            a.row = row;
            a.cameraFolder = JoinFolder(
                folderText, CameraFolderName(CamProp(row, SysName).toText(), way.motionFolder));
            a.path = UnusedRecordingPath(CtrlOfRow(row), a.cameraFolder, timeName);
            CheckAVIFileName(a.path);
            cams_.cam(CtrlOfRow(row)).SetAVIFileName(a.path);
            fs.GetFolder(a.cameraFolder);
            a.reserve = DiskReservedSpace * kMegabyte;
            const std::optional<double> freeBytes = MeasureFreeSpace(a);

            const bool recycle = way.recycle && recyclingOff_.count(a.cameraFolder) == 0;
            if (recycle)
                recyclingFolder = a.cameraFolder;
            if (recycle && OverWriteMode == 0)
                return RecycleByAge(a, freeBytes, lFailCode);
            if (recycle && OverWriteMode == 1)
                return RecycleBySpace(a, freeBytes, lFailCode);
            if (!recycle && freeBytes && *freeBytes > a.reserve) {
                warnedFolders_.erase(a.cameraFolder);
                if (recyclingOff_.erase(a.cameraFolder) != 0)
                    qCInfo(lcRecording) << "recycling is on again in" << a.cameraFolder.c_str();
                return true;
            }
            SetCamLong(row, DriverIndex, n == 4 ? 1 : n + 1);
        }
        SetCamLong(row, DriverIndex, *savedFolder);
        return false;
    } catch (const std::exception& e) {
        qCWarning(lcRecording) << "preparing the recording file of camera" << row
                               << "failed:" << e.what();
        // Recycling that failed is off for this camera folder alone; the
        // other cameras go on recycling.
        if (lFailCode == 1 && !recyclingFolder.empty() &&
            recyclingOff_.insert(recyclingFolder).second) {
            qCWarning(lcRecording) << "recycling is off in" << recyclingFolder.c_str();
            rt::PassOver([&] {
                MsgBox(CamProp(row, SysIPAddress).toText() + "\r\n" + "Recycling failed in " +
                        recyclingFolder + " : " + e.what() + "\r\n" +
                        "This camera records there without recycling until a recording there "
                        "has started, or until recycling is switched on again in Options .",
                    vbExclamation | vbOKOnly, "Kestrum");
            });
        }
        if (savedFolder)
            rt::PassOver([&] { SetCamLong(row, DriverIndex, *savedFolder); });
        return false;
    }
}

std::optional<double> RecordingFiles::MeasureFreeSpace(const Attempt& a)
{
    std::optional<double> freeBytes = disks_.DiskFreeSpace(a.cameraFolder);
    if (!freeBytes) {
        qCWarning(lcRecording) << "the free space of" << a.cameraFolder.c_str()
                               << "could not be measured; nothing is recycled";
        main_.SetStatusText("The free space of " + a.cameraFolder +
            " could not be measured ; nothing was recycled .");
    }
    return freeBytes;
}

std::set<std::string> RecordingFiles::FilesInUse(const std::string& cameraFolder)
{
    std::set<std::string> names;
    for (int r = 0; r < NumOfCamera; ++r) {
        rt::PassOver([&] {
            ILiveControl& c = cams_.cam(CtrlOfRow(r));
            if (c.PlayState() != 2 && !c.IsRecording())
                return;
            const std::filesystem::path file(c.AVIFileName());
            std::error_code ec;
            if (std::filesystem::equivalent(file.parent_path(), cameraFolder, ec))
                names.insert(file.filename().string());
        });
    }
    return names;
}

bool RecordingFiles::RecycleByAge(
    const Attempt& a, std::optional<double> freeBytes, std::int32_t& lFailCode)
{
    // Without a measurement nothing is recycled, not even by age.
    if (!freeBytes)
        return true;
    lFailCode = 1;
    Listing files(listings_, a.cameraFolder, FilesInUse(a.cameraFolder));
    const DATE now = rt::Now();
    const auto pastAge = [&](const Listing::Entry& file) {
        return file.deletable &&
            rt::DateDiff(rt::Interval::Minute, file.modified, now) > OverWriteTime;
    };
    // A kept time is never newer than the file's own, so only a file that
    // looks past the limit is read again before it goes.
    for (std::size_t i = 0; i < files.entries.size();) {
        if (!pastAge(files.entries[i])) {
            ++i;
        } else if (files.Unchanged(i) && DeleteRecording(files, i, a)) {
            rt::Sleep(kWaitAfterDeleteMs);
        }
    }
    if (*freeBytes < a.reserve) {
        if (DeleteOldestRecording(files, a))
            rt::Sleep(kWaitAfterDeleteMs);
        LowSpaceNotice(a, *freeBytes);
    } else {
        warnedFolders_.erase(a.cameraFolder);
    }
    lFailCode = 0;
    return true;
}

bool RecordingFiles::RecycleBySpace(
    const Attempt& a, std::optional<double> freeBytes, std::int32_t& lFailCode)
{
    lFailCode = 1;
    if (!freeBytes)
        return true;
    if (*freeBytes > a.reserve + kSpaceMargin) {
        warnedFolders_.erase(a.cameraFolder);
        return true;
    }
    Listing files(listings_, a.cameraFolder, FilesInUse(a.cameraFolder));
    double latest = *freeBytes;
    while (DeleteOldestRecording(files, a)) {
        rt::Sleep(kWaitAfterDeleteMs);
        const std::optional<double> measured = MeasureFreeSpace(a);
        if (!measured) {
            lFailCode = 0;
            return true;
        }
        latest = *measured;
        if (latest > a.reserve) {
            warnedFolders_.erase(a.cameraFolder);
            lFailCode = 0;
            return true;
        }
    }
    // Too few recordings left to make room; above the reserve there is no
    // shortage to report.
    if (latest <= a.reserve)
        LowSpaceNotice(a, latest);
    lFailCode = 0;
    return true;
}

bool RecordingFiles::DeleteOldestRecording(Listing& files, const Attempt& a)
{
    while (files.Deletable() > kKeptRecordings) {
        // The oldest also when the clock was set back behind every
        // recording: recycling that finds recordings always makes room.
        DATE candidateTime = 0;
        std::optional<std::size_t> candidate;
        for (std::size_t i = 0; i < files.entries.size(); ++i) {
            const Listing::Entry& file = files.entries[i];
            if (file.deletable &&
                (!candidate ||
                    rt::DateDiff(rt::Interval::Second, file.modified, candidateTime) > 0)) {
                candidateTime = file.modified;
                candidate = i;
            }
        }
        if (!candidate)
            throw fso::FsoError(fso::kErrFileNotFound, "No recording to recycle");
        // Kept times are never newer than the files' own: when the chosen
        // one's is its own, none is older, nor as old and earlier.
        if (files.Unchanged(*candidate) && DeleteRecording(files, *candidate, a))
            return true;
    }
    return false;
}

bool RecordingFiles::DeleteRecording(Listing& files, std::size_t index, const Attempt& a)
{
    const std::string path = JoinFolder(files.folder, files.entries[index].name);
    const auto error = rt::PassOver([&] { files.Delete(index); });
    if (!error)
        return true;
    if (error->Number() == fso::kErrFileNotFound) {  // gone meanwhile
        files.entries.erase(files.entries.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }
    // A recording that cannot be deleted (made read-only to keep it, or
    // immutable) is passed over: it stays and no longer counts as one that
    // may go, and recycling goes on with the others.
    files.entries[index].deletable = false;
    qCWarning(lcRecording) << "the recording" << path.c_str()
                           << "could not be deleted and is kept:" << error->Description().c_str();
    if (undeletableTold_.insert(path).second)
        MsgBox(CamProp(a.row, SysIPAddress).toText() + "\r\n" + "The recording " + path +
                " could not be deleted : " + error->Description() + "\r\n" +
                "It is kept, and recycling goes on with the other recordings .",
            vbExclamation | vbOKOnly, "Kestrum");
    return false;
}

void RecordingFiles::LowSpaceNotice(const Attempt& a, double freeBytes)
{
    main_.SetStatusText(kLowSpaceNotice);
    qCWarning(lcRecording) << "low disk space in" << a.cameraFolder.c_str() << ":" << freeBytes
                           << "bytes free, reserve" << a.reserve;
    if (freeBytes >= kWarningThreshold || !warnedFolders_.insert(a.cameraFolder).second)
        return;
    const long long shortfall = std::llround(a.reserve - freeBytes);
    MsgBox(CamProp(a.row, SysIPAddress).toText() + "\r\n" +
            "DISK is FULL please kill the other files total sizes is " + WithSignPlace(shortfall),
        vbExclamation, "Kestrum");
}

void RecordingFiles::CheckAVIFileName(const std::string& sAVIFile)
{
    rt::PassOver([&] {
        const fso::FileSystemObject fs;
        if (fs.FileExists(sAVIFile)) {
            fs.DeleteFile(sAVIFile, true);
            return;
        }
        const std::string folder =
            modFileDisk::GetPathPart(QString::fromStdString(sAVIFile)).toStdString();
        if (!fs.FolderExists(folder))
            CreateDeepDirectory(folder);
    });
}

bool RecordingFiles::CreateDeepDirectory(const std::string& sPath)
{
    bool result = false;
    const auto error = rt::PassOver([&] {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = sPath.find('/', start);
            pieces.push_back(sPath.substr(start, slash - start));
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        if (pieces.size() > 1 && pieces.back().empty())
            pieces.pop_back();
        const fso::FileSystemObject fs;
        std::string path = pieces.front() + "/";
        if (!fs.FolderExists(path)) {
            MsgBox(LangText("frmMain", "str_frmMain_Msg12"), vbCritical, "Kestrum");
            return;
        }
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (pieces[i].empty())
                continue;
            path += pieces[i];
            if (!fs.FolderExists(path))
                fs.CreateFolder(path);
            path += "/";
        }
        result = true;
    });
    if (error)
        ShowErrorBox(*error, "CreateDeepDirectory");
    return error ? false : result;
}

}  // namespace kestrum::recording
