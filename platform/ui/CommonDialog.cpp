/*
 * Runs file dialogs through one process-wide service that can be replaced. The dialog control
 * packs its properties into a request, hands it to the current service and takes over the answer.
 * The scripted service installs itself for its lifetime and answers from a queue.
 */
#include "platform/ui/CommonDialog.h"

#include "platform/ui/ControlError.h"

namespace kui {
namespace {

// Not owned: whoever installs a service keeps it alive until it is replaced. While it is null,
// dialogs count as cancelled.
FileDialogService* g_service = nullptr;

// Empty pieces are kept, so that texts and patterns stay paired: "a||b" gives "a", "" and "b".
std::vector<std::string> SplitBars(const std::string& text)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto bar = text.find('|', start);
        parts.push_back(
            text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

}  // namespace

std::vector<FileFilter> ParseFilter(const std::string& filter)
{
    std::vector<FileFilter> filters;
    if (filter.empty())
        return filters;
    const auto parts = SplitBars(filter);
    // Takes the pieces in pairs: "Text|*.txt|All" gives {"Text", "*.txt"} and {"All", ""}.
    for (std::size_t i = 0; i < parts.size(); i += 2)
        filters.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string()});
    return filters;
}

// Returns the previous service so that the caller can put it back.
FileDialogService* SetFileDialogService(FileDialogService* service)
{
    FileDialogService* previous = g_service;
    g_service = service;
    return previous;
}

FileDialogService* CurrentFileDialogService()
{
    return g_service;
}

void CommonDialog::Run(FileDialogKind kind)
{
    FileDialogRequest request;
    request.kind = kind;
    request.title = DialogTitle;
    request.filters = ParseFilter(Filter);
    request.filterIndex = FilterIndex;
    request.flags = Flags;
    request.initDir = InitDir;
    request.fileName = FileName;
    request.defaultExt = DefaultExt;

    std::optional<FileDialogAnswer> answer;
    if (auto* service = CurrentFileDialogService())
        answer = service->Show(request);
    if (!answer) {
        if (CancelError)
            throw ControlError(kErrCancelSelected, "Cancel was selected.", "CommonDialog");
        return;
    }
    // Only an accepted dialog writes to the properties, so the chosen name and filter become the
    // starting point of the next call.
    FileName = answer->fileName;
    FilterIndex = answer->filterIndex;
}

ScriptedFileDialogs::ScriptedFileDialogs() : m_previous(SetFileDialogService(this))
{
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    // A service installed later is left in place. Nested scripts have to end in reverse order,
    // since each keeps a bare pointer to the one before.
    if (g_service == this)
        g_service = m_previous;
}

void ScriptedFileDialogs::SetNextFileName(std::string path, int filterIndex)
{
    m_answers.push_back(FileDialogAnswer {std::move(path), filterIndex});
}

void ScriptedFileDialogs::SetNextCancel()
{
    m_answers.push_back(std::nullopt);
}

std::optional<FileDialogAnswer> ScriptedFileDialogs::Show(const FileDialogRequest& request)
{
    // Recorded before the queue is consulted, so unanswered dialogs appear in Shown too. A queued
    // Cancel also returns nothing but is not counted as unanswered.
    m_shown.push_back(request);
    if (m_answers.empty()) {
        ++m_unanswered;
        return std::nullopt;
    }
    auto answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

}  // namespace kui
