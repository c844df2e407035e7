/*
 * Keeps the state behind a folder dialog: the folder shown, the label under it and the path
 * finally chosen. DirChange and DriveChange set the folder and rebuild the label from it. OK takes
 * its choice from the label rather than from the folder, so the two have to be kept in step.
 * NewFolder writes the label itself and, on success, ends in DirChange.
 */
#include "app/mainwindow/FolderSelection.h"

#include "app/program/StorableText.h"
#include "platform/runtime/PlainName.h"

#include <QStorageInfo>

#include <filesystem>
#include <system_error>

namespace kestrum {

namespace fs = std::filesystem;

bool IsPlainFolderName(const std::string& name)
{
    return rt::IsPlainName(name);
}

std::string JoinFolder(const std::string& shown, const std::string& name)
{
    // "/" and "a" give "/a", "/home" and "a" give "/home/a"; an empty shown also gives "/a".
    return !shown.empty() && shown.back() == '/' ? shown + name : shown + "/" + name;
}

std::vector<std::string> FolderDrives()
{
    std::vector<std::string> mountPoints;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            mountPoints.push_back(volume.rootPath().toStdString());
    }
    return FolderDrives(mountPoints);
}

std::vector<std::string> FolderDrives(const std::vector<std::string>& mountPoints)
{
    std::vector<std::string> drives {"/"};
    for (const std::string& mountPoint : mountPoints) {
        // The root is already first in the list, so it is skipped here to keep it from appearing
        // twice.
        if (mountPoint != "/")
            drives.push_back(mountPoint);
    }
    return drives;
}

FolderSelection::FolderSelection(std::string start)
{
    DirChange(start);
}

void FolderSelection::DirChange(const std::string& path)
{
    dirPath_ = path;
    label_ = " " + dirPath_;
}

void FolderSelection::DriveChange(const std::string& drive)
{
    // With an error code, is_directory answers false for an unreadable drive instead of throwing.
    std::error_code ec;
    if (fs::is_directory(drive, ec))
        dirPath_ = drive;
    label_ = " " + dirPath_;
}

bool FolderSelection::OK()
{
    // Takes off the space the label starts with; a label of spaces alone gives an empty path to
    // the check below.
    const auto first = label_.find_first_not_of(' ');
    const std::string chosen = first == std::string::npos
        ? std::string()
        : label_.substr(first, label_.find_last_not_of(' ') - first + 1);
    if (!IsStorableText(chosen))
        return false;
    Path = chosen;
    Cancel = false;
    return true;
}

void FolderSelection::CancelClick()
{
    Cancel = true;
}

bool FolderSelection::NewFolder(const std::string& name)
{
    if (name.empty()) {
        label_ = dirPath_;
        return true;
    }
    const std::string full = JoinFolder(dirPath_, name);
    label_ = full;
    // A folder the profile could not keep is not made either.
    if (!IsPlainFolderName(name) || !IsStorableText(name))
        return false;
    std::error_code ec;
    if (!fs::exists(full, ec)) {
        if (!fs::create_directory(full, ec) || ec)
            return false;
        // Only a newly made folder becomes Path at once, before OK.
        Path = full;
    }
    // An existing folder of that name is opened, not created again; a file
    // of that name is a failure.
    if (!fs::is_directory(full, ec))
        return false;
    DirChange(full);
    return true;
}

}  // namespace kestrum
