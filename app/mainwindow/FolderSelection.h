#pragma once
// The folder dialogs without their windows: the folder shown, the label
// under it, the chosen Path, and New Folder.

#include <string>
#include <vector>

namespace kestrum {

// A folder name typed by the operator, refused when it could leave the folder
// shown: empty, ".", "..", a separator, NUL or another control character.
bool IsPlainFolderName(const std::string& name);

// The folder shown followed by name, with one separator between.
std::string JoinFolder(const std::string& shown, const std::string& name);

// The "drives" of the folder dialog: the root first, whether or not it is a
// mount point of its own (it is not in a plain chroot), then the other mount
// points of this machine that hold real file systems.
std::vector<std::string> FolderDrives();
// The same for the given mount points, in their order.
std::vector<std::string> FolderDrives(const std::vector<std::string>& mountPoints);

class FolderSelection {
public:
    // Starts at the given folder (the process's current one in the program).
    explicit FolderSelection(std::string start);

    const std::string& DirPath() const { return dirPath_; }
    const std::string& Label() const { return label_; }

    // The directory list opened a folder (or the code set its path).
    void DirChange(const std::string& path);
    // A drive was chosen: the list opens its root; an unreadable one leaves
    // the list where it was.
    void DriveChange(const std::string& drive);

    // False, and nothing chosen, when the profile could not keep the folder's
    // path (it holds both quote marks); the caller shows the dialog's message.
    bool OK();
    void CancelClick();
    // New Folder with the name frmNewFolder gave ("" when cancelled). False
    // when it failed; the caller shows the dialog's message.
    bool NewFolder(const std::string& name);

    bool Cancel = false;
    std::string Path;

private:
    std::string dirPath_;
    std::string label_;
};

}  // namespace kestrum
