/*
 * Mends the bytes of a settings file in memory and hands them to a settings store that can load
 * only from a file. LoadReadOnlySettings reads the file, passes it through MendLineEnds and, if
 * nothing was mended, lets the store load the original. Otherwise it writes the mended text into a
 * folder from MakeScratchFolder, points the store at that copy for the load and then gives it back
 * its own path. The folder object has to live until the load is over, because destroying it
 * removes the copy.
 */
#include "app/mainwindow/ReadOnlySettings.h"

#include "app/program/RunError.h"
#include "platform/runtime/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kestrum {

namespace {

constexpr char kEndOfFileMark = '\x1A';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Goes on searching behind the text just put in, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty text is found at any position and the loop would not
// end.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

MendedSettingsText MendLineEnds(std::string_view bytes)
{
    MendedSettingsText out;
    if (bytes.starts_with(kByteOrderMark)) {
        bytes.remove_prefix(kByteOrderMark.size());
        out.mends.push_back("a UTF-8 byte-order mark at the start was dropped");
    }
    std::size_t marks = 0;
    // Takes off a whole run of marks but reports it once. A mark that is followed by a line end is
    // not at the end of the bytes and stays in the text.
    while (!bytes.empty() && bytes.back() == kEndOfFileMark) {
        bytes.remove_suffix(1);
        ++marks;
    }
    if (marks > 0)
        out.mends.push_back("an end-of-file mark at the end was dropped");

    int lfAlone = 0, crAlone = 0;
    // A lone LF or CR grows by one byte, so the reserve leaves room for some of them: 1600 bytes
    // reserve 1600 + 100 + 2 = 1702. More lone line ends than that only cost another allocation.
    out.text.reserve(bytes.size() + bytes.size() / 16 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // For "a\r\nb\nc\r" the pair is copied whole and its LF skipped, then one LF and one CR
        // are counted as alone, giving "a\r\nb\r\nc\r\n". A CR in the last byte has no neighbour
        // to look at and counts as alone.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out.text += "\r\n";
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++(c == '\n' ? lfAlone : crAlone);
            out.text += "\r\n";
        } else {
            out.text += c;
        }
    }
    if (lfAlone > 0)
        out.mends.push_back(
            std::to_string(lfAlone) + " line(s) ending in LF alone now end in CR LF");
    if (crAlone > 0)
        out.mends.push_back(
            std::to_string(crAlone) + " line(s) ending in CR alone now end in CR LF");
    // Line ends were all written as CR LF above, so any other last character means an unfinished
    // line. An empty text stays empty.
    if (!out.text.empty() && out.text.back() != '\n') {
        out.text += "\r\n";
        out.mends.push_back("the last line, which had no line end, now ends in CR LF");
    }
    return out;
}

std::unique_ptr<QTemporaryDir> MakeScratchFolder()
{
    // Qt gives an empty path when TMPDIR names a folder that is not there; a
    // folder made from it would land in the root folder.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        const QString named = qEnvironmentVariable("TMPDIR");
        throw RunError(76,
            "the temporary folder '" + (named.isEmpty() ? folder : named).toStdString() + "'" +
                (named.isEmpty() ? "" : " named by TMPDIR") + " does not exist");
    }
    auto dir = std::make_unique<QTemporaryDir>(folder + "/kestrums-XXXXXX");
    if (!dir->isValid())
        throw RunError(75,
            "no folder could be made in the temporary folder '" + folder.toStdString() +
                "': " + dir->errorString().toStdString());
    return dir;
}

void LoadReadOnlySettings(ISettingsFile& store, const std::string& path)
{
    QFile file(QString::fromStdString(path));
    const MendedSettingsText mended = file.open(QIODevice::ReadOnly)
        ? MendLineEnds(file.readAll().toStdString())
        : MendedSettingsText {};
    // The name is set before anything below can throw, so the store already carries `path` if
    // making the copy fails.
    store.SetFilename(path);
    if (mended.mends.empty()) {
        // Whole as it is, or not readable at all: the store says which.
        store.Load();
        return;
    }
    for (const std::string& mend : mended.mends)
        qCWarning(klog::store).noquote()
            << QString::fromStdString(path) + ":" << QString::fromStdString(mend);

    // The store reads files only: it reads the mended text from a copy, and
    // keeps the file's own name.
    std::unique_ptr<QTemporaryDir> dir;
    // `dir` is declared outside the try block so that the folder lasts until the function returns,
    // past the store's load.
    try {
        dir = MakeScratchFolder();
    } catch (const rt::RuntimeError& e) {
        throw RunError(
            e.Number(), "A mended copy of '" + path + "' could not be made: " + e.Description());
    }
    // The copy keeps the bare file name: "conf/kestrum.ini" becomes "kestrum.ini" inside the
    // scratch folder.
    const std::string copy = dir->filePath(file.fileName().section('/', -1)).toStdString();
    QFile out(QString::fromStdString(copy));
    // QFile buffers what is written, so a full disk may show only in flush; a short write counts
    // as a failure too.
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(mended.text.data(), static_cast<qint64>(mended.text.size())) !=
            static_cast<qint64>(mended.text.size()) ||
        !out.flush())
        throw RunError(75, "Path/File access error: a copy of '" + path + "' could not be written");
    out.close();
    try {
        store.SetFilename(copy);
        store.Load();
        store.SetFilename(path);
    } catch (const rt::RuntimeError& e) {
        // The store gets its own name back on failure as well, and the scratch path in the error
        // text is exchanged for the one the user knows.
        store.SetFilename(path);
        throw RunError(e.Number(), Replaced(e.Description(), copy, path), e.Source());
    }
}

}  // namespace kestrum
