#pragma once
// The open and save dialog control (`CommonDialog`): the caller sets its
// properties, calls ShowOpen or ShowSave and reads FileName afterwards.
//
// Cancel follows the control: with CancelError set it raises run-time error
// 32755 ("Cancel was selected."); without it the call returns and FileName is
// left as it was before the call (callers test for an unchanged or empty name).
// The dialog itself comes from a replaceable service: the program's shows a
// Qt file dialog, tests install ScriptedFileDialogs.

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kui {

// Flag values the program passes (they combine by addition).
inline constexpr long cdlOFNReadOnly = 0x1;
inline constexpr long cdlOFNOverwritePrompt = 0x2;
inline constexpr long cdlOFNHideReadOnly = 0x4;
inline constexpr long cdlOFNNoChangeDir = 0x8;
inline constexpr long cdlOFNPathMustExist = 0x800;
inline constexpr long cdlOFNFileMustExist = 0x1000;

enum class FileDialogKind { Open, Save };

struct FileFilter {
    std::string text;     // "Profile (*.kst)"
    std::string pattern;  // "*.kst", several patterns separated by ";"
};

// Splits "text|pattern|text|pattern". A trailing text without pattern is
// kept with an empty pattern; an empty filter gives no entries.
std::vector<FileFilter> ParseFilter(const std::string& filter);

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;
    std::vector<FileFilter> filters;
    int filterIndex = 0;  // 1-based as the control counts; 0 or out of range = first
    long flags = 0;
    std::string initDir;
    std::string fileName;  // the name the dialog starts with
    std::string defaultExt;
};

struct FileDialogAnswer {
    std::string fileName;  // full path
    int filterIndex = 1;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Empty when the operator cancelled.
    virtual std::optional<FileDialogAnswer> Show(const FileDialogRequest& request) = 0;
};

FileDialogService* SetFileDialogService(FileDialogService* service);
FileDialogService* CurrentFileDialogService();

class CommonDialog {
public:
    bool CancelError = false;
    std::string DialogTitle;
    std::string Filter;
    int FilterIndex = 0;
    long Flags = 0;
    std::string InitDir;
    std::string FileName;
    std::string DefaultExt;

    void ShowOpen() { Run(FileDialogKind::Open); }
    void ShowSave() { Run(FileDialogKind::Save); }

private:
    void Run(FileDialogKind kind);
};

// Answers dialogs from a queue (a name, or Cancel) and records each request.
// A dialog that finds the queue empty is cancelled and counted.
class ScriptedFileDialogs final : public FileDialogService {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    void SetNextFileName(std::string path, int filterIndex = 1);
    void SetNextCancel();
    std::optional<FileDialogAnswer> Show(const FileDialogRequest& request) override;

    const std::vector<FileDialogRequest>& Shown() const { return m_shown; }
    int Unanswered() const { return m_unanswered; }

private:
    FileDialogService* m_previous;
    std::deque<std::optional<FileDialogAnswer>> m_answers;
    std::vector<FileDialogRequest> m_shown;
    int m_unanswered = 0;
};

}  // namespace kui
