/*
 * Answers questions about drives from the mount table, with statvfs for sizes and readiness and
 * the /dev and /sys trees for labels and removable disks. A drive index is a position in the list
 * that Mounts() builds, and the table is read again on every call, so an index may mean another
 * drive once something is mounted or unmounted. An index outside the list, or a file system that
 * does not answer, gives a neutral result such as -1, 0 or an empty string, not an error.
 */
#include "app/foundation/CAPIDisks.h"

#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "app/foundation/TrappedError.h"
#include "platform/runtime/RuntimeError.h"

namespace {

// Shared by every CAPIDisks object; SetMountTable replaces it for all of them.
QString g_mountTable = QStringLiteral("/proc/self/mounts");

// File systems that hold no files of the user's: not drives.
const QSet<QString> kPseudo = {"proc", "sysfs", "cgroup", "cgroup2", "devpts", "mqueue", "debugfs",
    "tracefs", "securityfs", "pstore", "bpf", "configfs", "fusectl", "hugetlbfs", "autofs",
    "binfmt_misc", "nsfs", "devtmpfs", "rpc_pipefs", "selinuxfs", "efivarfs"};

// Mount-table fields write blanks and a few others as octal escapes.
QString Unescape(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash counts as an escape only with three octal digits after it: "my\040disk"
        // gives code 32, a blank, and so "my disk". Anything else is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += static_cast<char>(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    // Decoded only once all bytes are together, so a multi-byte character that was escaped byte by
    // byte comes out whole.
    return QString::fromUtf8(out);
}

std::optional<struct statvfs> StatFs(const QString& path)
{
    struct statvfs st { };
    if (statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

}  // namespace

void CAPIDisks::SetMountTable(const QString& path)
{
    g_mountTable = path;
}

QList<CAPIDisks::Mount> CAPIDisks::Mounts()
{
    QList<Mount> mounts;
    QFile file(g_mountTable);
    // An unreadable table gives an empty list, so callers see no drives.
    if (!file.open(QIODevice::ReadOnly))
        return mounts;
    QSet<QString> seen;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Split before unescaping, or a blank inside a mount path would cut the field in two. The
        // empty piece after the last newline has a single field and is dropped below.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        Mount m {Unescape(fields[0]), Unescape(fields[1]), Unescape(fields[2])};
        // The first line for a root wins. A pseudo entry is skipped without marking its root as
        // seen, so a real file system mounted over an autofs root is still listed.
        if (kPseudo.contains(m.type) || seen.contains(m.root))
            continue;
        seen.insert(m.root);
        mounts << m;
    }
    return mounts;
}

std::optional<CAPIDisks::Mount> CAPIDisks::MountAt(int index)
{
    const QList<Mount> mounts = Mounts();
    if (index < 0 || index >= mounts.size())
        return std::nullopt;
    return mounts[index];
}

std::optional<double> CAPIDisks::DiskFreeSpace(const QString& root) const
{
    if (root.isEmpty())
        return std::nullopt;
    // Made absolute and clean so that each step below goes up one folder: for "/data/rec/new" with
    // only "/data" present, "/data" is measured.
    QString path = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // The folder may not exist yet: measure the file system that will hold it.
    while (!QFileInfo::exists(path)) {
        QString parent = QFileInfo(path).path();
        // The top folder is its own parent; without this test the loop would not end.
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
    auto st = StatFs(path);
    if (!st)
        return std::nullopt;
    // f_bavail counts the blocks an ordinary user may still fill, in units of f_frsize: 1000
    // blocks of 4096 give 4096000 bytes. DiskTotalSpace uses f_blocks, which includes the reserved
    // ones.
    return static_cast<double>(st->f_bavail) * static_cast<double>(st->f_frsize);
}

double CAPIDisks::DiskTotalSpace(int index) const
{
    auto mount = MountAt(index);
    if (!mount)
        return -1;
    auto st = StatFs(mount->root);
    if (!st)
        return -1;
    return static_cast<double>(st->f_blocks) * static_cast<double>(st->f_frsize);
}

QString CAPIDisks::DriveFileSystemType(int index) const
{
    auto mount = MountAt(index);
    if (!mount || !StatFs(mount->root))
        return {};
    return mount->type;
}

std::int32_t CAPIDisks::DriveFlags(int index) const
{
    auto mount = MountAt(index);
    if (!mount || !StatFs(mount->root))
        return 0;
    static const QSet<QString> kCaseInsensitive = {
        "vfat", "msdos", "exfat", "ntfs", "ntfs3", "iso9660", "udf"};
    // The flags are derived from the type name alone, without testing the volume; a type not in
    // the set, such as ext4, counts as case-sensitive.
    if (kCaseInsensitive.contains(mount->type))
        return kCasePreservedNames | kUnicodeOnDisk;
    return kCaseSensitiveSearch | kCasePreservedNames;
}

QString CAPIDisks::DriveLabel(int index) const
{
    // Sources that are not paths, such as "tmpfs" or "server:/share", have no device to look up.
    auto mount = MountAt(index);
    if (!mount || !mount->device.startsWith(u'/'))
        return {};
    const QString device = QFileInfo(mount->device).canonicalFilePath();
    // Each entry here is a link named after a label and pointing to its device. The System filter
    // is needed because device nodes are not regular files.
    QDir labels(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link :
        labels.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // The empty check matters: a path that does not resolve gives an empty string, which would
        // match a dangling link.
        if (!device.isEmpty() && link.canonicalFilePath() == device)
            return Unescape(link.fileName().toUtf8());
    }
    return {};
}

QString CAPIDisks::DriveSerialNumber(int index) const
{
    auto mount = MountAt(index);
    if (!mount)
        return {};
    auto st = StatFs(mount->root);
    if (!st)
        return {};
    // Only the low 32 bits are kept, in upper-case hex without leading zeros: 0x1A2B3C4D5E becomes
    // "2B3C4D5E".
    return QString::number(static_cast<quint32>(st->f_fsid), 16).toUpper();
}

std::int32_t CAPIDisks::DriveType(int index) const
{
    auto mount = MountAt(index);
    if (!mount || !StatFs(mount->root))
        return kUnknown;
    static const QSet<QString> kRemoteTypes = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "ceph"};
    static const QSet<QString> kRamTypes = {"tmpfs", "ramfs"};
    static const QSet<QString> kDiscTypes = {"iso9660", "udf"};
    // The type tests come before the device test, so a disc in a drive that reports itself
    // removable is still kCdRom.
    if (kRemoteTypes.contains(mount->type))
        return kRemote;
    if (kRamTypes.contains(mount->type))
        return kRamDisk;
    if (kDiscTypes.contains(mount->type))
        return kCdRom;
    if (mount->device.startsWith(QStringLiteral("/dev/"))) {
        // "removable" is a property of the whole disk; a partition's folder
        // lies inside its disk's folder.
        QString name = QFileInfo(QFileInfo(mount->device).canonicalFilePath()).fileName();
        QString folder = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
        // A partition's own folder has no "removable" file, so the loop goes on to the disk's
        // folder. The first file that opens decides, whatever it holds.
        for (const QString& candidate : {folder, QFileInfo(folder).path()}) {
            QFile removable(candidate + QStringLiteral("/removable"));
            if (!candidate.isEmpty() && removable.open(QIODevice::ReadOnly)) {
                if (removable.readAll().trimmed() == "1")
                    return kRemovable;
                break;
            }
        }
    }
    // Also the answer when the source is no /dev path or no "removable" file could be read.
    return kFixed;
}

QString CAPIDisks::LogicalDrives(int index) const
{
    auto mount = MountAt(index);
    return mount ? mount->root : QString();
}

QString CAPIDisks::DriveLetterFromNumber(std::int16_t number) const
{
    QString letter;
    TrapErrors("DriveLetterFromNumber", [&] {
        // 0 gives "A" and 25 gives "Z". The largest number accepted is 190 (code 255); 191 raises
        // kErrInvalidCall and 32703 (code 32768) the overflow. letter is assigned last, so it
        // stays empty after either error.
        const int code = 65 + number;
        if (code > 32767)
            rt::Raise(rt::kErrOverflow);  // the sum is a 16-bit integer
        if (code < 0 || code > 255)
            rt::Raise(rt::kErrInvalidCall);  // no single-byte character
        letter = QString(QChar(static_cast<char16_t>(code)));
    });
    return letter;
}

QString CAPIDisks::DriveTypeToString(std::int32_t type) const
{
    switch (type) {
    case kUnknown:
        return QStringLiteral("Unknown");
    case kNoRoot:
        return QStringLiteral("No root");
    case kRemovable:
        return QStringLiteral("Removable");
    case kFixed:
        return QStringLiteral("Fixed");
    case kRemote:
        return QStringLiteral("Remote");
    case kCdRom:
        return QStringLiteral("CDROM");
    case kRamDisk:
        return QStringLiteral("RAM Disk");
    default:
        return {};
    }
}

std::int16_t CAPIDisks::GetDriveCount() const
{
    // The count stops at 26, but the index methods still answer for mounts beyond that.
    return static_cast<std::int16_t>(std::min<qsizetype>(Mounts().size(), 26));
}

bool CAPIDisks::IsDriveReady(int index) const
{
    auto mount = MountAt(index);
    return mount && StatFs(mount->root).has_value();
}

QString CAPIDisks::VolumeFlagsToString(std::int32_t flags) const
{
    static const std::pair<std::int32_t, const char*> kTexts[] = {
        {kCaseSensitiveSearch, "Supports case-sensitive searching"},
        {kCasePreservedNames, "Permits case-sensitive names"},
        {kUnicodeOnDisk, "Uses Unicode file names"}, {kPersistentAcls, "Uses persistent ACLs"},
        {kFileCompression, "Supports file-level compression"},
        {kVolumeIsCompressed, "Volume is compressed"}};
    QStringList texts;
    // The texts follow the table's order: kCasePreservedNames with kUnicodeOnDisk gives "Permits
    // case-sensitive names, Uses Unicode file names". Unlisted bits are passed over, and 0 gives
    // an empty string.
    for (const auto& [flag, text] : kTexts)
        if (flags & flag)
            texts << QString::fromLatin1(text);
    return texts.join(QStringLiteral(", "));
}

void CAPIDisks::WriteVolumeLabel(int, const QString&) const
{
}

QString TrimNulls(const QString& text)
{
    // Cuts at the first null character, so "ab", a null and "cd" give "ab"; text without one comes
    // back whole.
    qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}
