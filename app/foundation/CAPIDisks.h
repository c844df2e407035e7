#pragma once
// Drives and volumes. On this system a "drive" is a mounted file system:
// the drive index counts the mount table's real file systems in its order,
// and a drive's root is its mount point.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

class CAPIDisks {
public:
    // Bytes free to the caller (the quota-limited count, not the volume's) on
    // the file system that holds the folder, or that holds its nearest
    // existing ancestor when the folder does not exist yet. Nothing when the
    // measurement fails: a failure is never a number of bytes.
    std::optional<double> DiskFreeSpace(const QString& root) const;

    // Total bytes of the drive; -1 when it cannot be measured.
    double DiskTotalSpace(int index) const;
    QString DriveFileSystemType(int index) const;
    std::int32_t DriveFlags(int index) const;
    QString DriveLabel(int index) const;
    QString DriveSerialNumber(int index) const;
    std::int32_t DriveType(int index) const;
    // The root (mount point) at that index; "" beyond the list.
    QString LogicalDrives(int index) const;

    // The character of code 65 + number ("A" for 0); a code outside 0..255 is
    // reported in the error box and gives "".
    QString DriveLetterFromNumber(std::int16_t number) const;
    QString DriveTypeToString(std::int32_t type) const;
    std::int16_t GetDriveCount() const;
    bool IsDriveReady(int index) const;
    QString VolumeFlagsToString(std::int32_t flags) const;
    // Volume labels are not written on this system; the outcome was never
    // reported.
    void WriteVolumeLabel(int index, const QString& label) const;

    // The drive type codes and volume flags the members report.
    enum : std::int32_t {
        kUnknown = 0,
        kNoRoot = 1,
        kRemovable = 2,
        kFixed = 3,
        kRemote = 4,
        kCdRom = 5,
        kRamDisk = 6
    };
    enum : std::int32_t {
        kCaseSensitiveSearch = 1,
        kCasePreservedNames = 2,
        kUnicodeOnDisk = 4,
        kPersistentAcls = 8,
        kFileCompression = 16,
        kVolumeIsCompressed = 32768
    };

    // The mount table this class reads (the file /proc/self/mounts by
    // default); tests point it at a table of their own.
    static void SetMountTable(const QString& path);

private:
    struct Mount {
        QString device;
        QString root;
        QString type;
    };
    static QList<Mount> Mounts();
    static std::optional<Mount> MountAt(int index);
};

// The text up to the first NUL; "" when it begins with one.
QString TrimNulls(const QString& text);
