#pragma once
// The drive list box and the directory list box of the folder selection
// window. A "drive" here is a mounted volume's root ("/" first); the
// directory list shows the path's parent folders and its sub-folders, and
// opening one (double click) makes it the path.

#include <QComboBox>
#include <QListWidget>

#include <string>

namespace kui {

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);
    std::string Drive() const;
    // A drive not in the list raises run-time error 68 ("Device unavailable").
    void SetDrive(const std::string& drive);

signals:
    void Change();
};

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);
    std::string Path() const { return m_path; }
    // A folder that does not exist raises run-time error 76 and keeps the
    // path; a new path raises Change.
    void SetPath(const std::string& path);

signals:
    void Change();

private:
    void Fill();
    std::string m_path;
};

}  // namespace kui
