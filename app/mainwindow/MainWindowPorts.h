#pragma once
// The narrow views the configuration, the profile commands and the camera list
// have of the windows and controls they drive. frmMain wires them to its
// controls; tests give their own.

#include <cstdint>
#include <optional>
#include <string>

namespace kestrum {

// The common dialog of frmMain; nullopt when the operator cancels.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    virtual std::optional<std::string> ShowOpen(
        const std::string& title, const std::string& filter, int flags) = 0;
    virtual std::optional<std::string> ShowSave(
        const std::string& title, const std::string& filter, int flags) = 0;
};

// The main window itself as the configuration sees it.
class IMainSurface {
public:
    virtual ~IMainSurface() = default;
    virtual std::int32_t WindowHandle() = 0;
    virtual bool ToolbarVisible() = 0;  // the toolbar named "Toolbar" of tbr
    virtual void SetToolbarVisible(bool visible) = 0;
    virtual bool StatusBarVisible() = 0;
    virtual void SetStatusBarVisible(bool visible) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void Close() = 0;
    // The language of what the toolkit itself shows (message-box buttons,
    // file dialogs), as soon as main.ini names it.
    virtual void UseLanguage(const std::string& languageConfig) = 0;
};

// The camera list explorer: one root folder, report columns, rows with icons.
class IExplorer {
public:
    virtual ~IExplorer() = default;
    virtual void ClearItems() = 0;
    virtual void ClearColumns() = 0;
    virtual void ClearFolders() = 0;
    virtual void AddColumn(const std::string& caption, bool hidden, std::int32_t width) = 0;
    virtual void AddRootFolder(const std::string& text) = 0;
    virtual bool HasCurrentFolder() = 0;
    virtual void AddItem(const std::string& text, int icon) = 0;
    virtual void SetCell(int row, int column, const std::string& text) = 0;
    virtual int Icon(int row) = 0;
    virtual void SetIcon(int row, int icon) = 0;
    virtual int SelectedRow() = 0;  // negative when none
    virtual void Refresh() = 0;
};

// The toolbar control's tools, addressed by key.
class IToolStates {
public:
    virtual ~IToolStates() = default;
    virtual void SetEnabled(const std::string& key, bool enabled) = 0;
    virtual void SetChecked(const std::string& key, int checked) = 0;
};

}  // namespace kestrum
