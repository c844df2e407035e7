#pragma once
// The property dialog as a table of controls for the settings exchange's
// tests: every control of the dialog by name, option buttons grouped as on
// the form, lists with their design entries, and a log of what the exchange
// did to the dialog ("SetText txtSysName=Cam", "SelectTab General", ...).
// A name the dialog does not have raises a run-time error, as the dialog's
// own view does.

#include "app/camerasettings/PropertyControls.h"
#include "platform/runtime/RuntimeError.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kcam {
class Gif89a;
}

namespace kestrum::camerasettings::testing {

class FakePropertyDialog final : public PropertyControls, public PropertyMembers {
public:
    explicit FakePropertyDialog(kcam::Gif89a& preview);

    PropertyMembers& Members() override { return *this; }

    std::string Text(const std::string& control) const override;
    void SetText(const std::string& control, const std::string& text) override;
    void SetMaxLength(const std::string& control, int length) override;
    bool Value(const std::string& control) const override;
    void SetValue(const std::string& control, bool on) override;
    void Clear(const std::string& list) override;
    void AddItem(const std::string& list, const std::string& text) override;
    int ListCount(const std::string& list) const override;
    int ListIndex(const std::string& list) const override;
    void SetListIndex(const std::string& list, int index) override;
    int Position(const std::string& control) const override;
    void SetPosition(const std::string& control, int value) override;
    std::string PathText(const std::string& rowKey, int subItem) const override;
    void SetPathText(const std::string& rowKey, int subItem, const std::string& text) override;
    void SetPathChecked(const std::string& rowKey, bool checked) override;
    void SelectTab(const std::string& key) override;
    std::string SelectedTab() const override { return tab_; }
    void FocusAndSelect(const std::string& control) override;
    kcam::Gif89a& camPreview() override { return preview_; }
    void RefreshUserList() override { log_.push_back("RefreshUserList"); }
    void ValidateWlanChannel() override;
    void Hide() override;
    void ShowProgress(const std::string& caption, int opTimeMs) override;

    // What a test reads back.
    int MaxLength(const std::string& control) const;
    bool PathChecked(const std::string& rowKey) const;
    std::vector<std::string> Items(const std::string& list) const;
    const std::string& Focused() const { return focused_; }
    bool Hidden() const { return hidden_; }
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // Sets a text without logging or raising anything (a test's own typing).
    void Type(const std::string& control, const std::string& text);
    // Runs while the progress window shows.
    std::function<void(int)> onProgress;

private:
    struct Control {
        std::string text;
        bool value = false;
        int maxLength = 0;
        std::vector<std::string> items;
        int listIndex = -1;
        int position = 0;
    };
    Control& At(const std::string& name);
    const Control& At(const std::string& name) const;
    void Add(const std::string& name) { controls_[name]; }
    // The option buttons that clear each other.
    std::vector<std::string> GroupOf(const std::string& option) const;

    kcam::Gif89a& preview_;
    std::map<std::string, Control> controls_;
    std::vector<std::vector<std::string>> groups_;
    std::map<std::string, std::map<int, std::string>> paths_;
    std::set<std::string> checkedPaths_;
    std::set<std::string> tabs_;
    std::string tab_ = "General";
    std::string focused_;
    bool hidden_ = false;
    std::vector<std::string> log_;
};

}  // namespace kestrum::camerasettings::testing
