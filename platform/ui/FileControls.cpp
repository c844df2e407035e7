/*
 * Fills two list widgets from the file system and turns a choice in them into a path or an error.
 * The volumes are read once, at construction; the folder list is rebuilt from m_path on each
 * accepted move. A double click and a call from code both go through SetPath and so share its
 * checks.
 */
#include "platform/ui/FileControls.h"

#include "platform/ui/ControlError.h"

#include <QDir>
#include <QStorageInfo>

namespace kui {
namespace {

constexpr int kErrDeviceUnavailable = 68;
constexpr int kErrPathNotFound = 76;
constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    QStringList roots {QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    addItems(roots);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::Change);
}

std::string DriveListBox::Drive() const
{
    return currentText().toStdString();
}

void DriveListBox::SetDrive(const std::string& drive)
{
    const int index = findText(QString::fromStdString(drive));
    if (index < 0)
        throw ControlError(kErrDeviceUnavailable, "Device unavailable", "DriveListBox");
    // Selecting the entry that is already current leaves the index unchanged, so no Change is
    // raised.
    setCurrentIndex(index);
}

DirListBox::DirListBox(QWidget* parent)
    : QListWidget(parent), m_path(QDir::currentPath().toStdString())
{
    Fill();
    connect(this, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { SetPath(item->data(kPathRole).toString().toStdString()); });
}

void DirListBox::SetPath(const std::string& path)
{
    const QDir dir(QString::fromStdString(path));
    // An empty text is refused on its own, since QDir takes it as the current folder, which would
    // pass exists().
    if (path.empty() || !dir.exists())
        throw ControlError(kErrPathNotFound, "Path not found", "DirListBox");
    // Cleaned so that two spellings of one folder compare equal: "/home/a/../b/" becomes
    // "/home/b".
    const std::string clean = QDir::cleanPath(dir.absolutePath()).toStdString();
    if (clean == m_path)
        return;
    m_path = clean;
    Fill();
    emit Change();
}

void DirListBox::Fill()
{
    clear();
    const QString path = QString::fromStdString(m_path);
    // The chain of folders down to the path, then its sub-folders indented.
    QStringList chain;
    // Walks up until cdUp fails at the root, prepending each folder: "/home/user" gives "/",
    // "/home", "/home/user".
    for (QDir d(path);;) {
        chain.prepend(d.absolutePath());
        if (!d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        const QString name = folder == QStringLiteral("/") ? folder : QDir(folder).dirName();
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + name, this);
        item->setData(kPathRole, folder);
        ++depth;
    }
    // Runs before the sub-folders are added, while the last row is still the path itself.
    setCurrentRow(count() - 1);
    const QStringList subs = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : subs) {
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + sub, this);
        item->setData(kPathRole, QDir(path).filePath(sub));
    }
}

}  // namespace kui
