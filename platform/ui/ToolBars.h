#pragma once
// The tools, bands and menus of a toolbar host (`SSActiveToolBars`), without
// any widget: logic sets tool states by key and receives clicks through this
// model; the widget (SSActiveToolBars.h) draws it and feeds the operator's
// clicks back in through Click(). The layout file format is described in
// docs/toolbar-layout.md.

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kui {

class LayoutSource;
class ToolBarsModel;

enum class ToolStyle { Button, Check, Menu };
enum class BandType { Toolbar, Menu };

// Separator entry in a tool list.
inline constexpr const char* kSeparator = "|";

class Tool {
public:
    const std::string& Key() const { return m_key; }
    const std::string& Caption() const { return m_caption; }
    const std::string& ToolTip() const { return m_toolTip; }
    const std::string& Picture() const { return m_picture; }
    ToolStyle Style() const { return m_style; }
    const std::string& Group() const { return m_group; }
    // Entries of a menu tool, "|" for a separator.
    const std::vector<std::string>& Tools() const { return m_tools; }

    bool Enabled() const { return m_enabled; }
    bool Visible() const { return m_visible; }
    int Checked() const { return m_checked; }  // 1 checked (pressed), 0 not

    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    // Any value other than 0 checks the tool; checking a grouped tool
    // unchecks the others of its group.
    void SetChecked(int checked);
    void SetCaption(const std::string& caption);
    void SetToolTip(const std::string& toolTip);

private:
    friend class ToolBarsModel;
    ToolBarsModel* m_owner = nullptr;
    std::string m_key, m_caption, m_toolTip, m_picture, m_group;
    ToolStyle m_style = ToolStyle::Button;
    std::vector<std::string> m_tools;
    bool m_enabled = true;
    bool m_visible = true;
    int m_checked = 0;
};

class Band {
public:
    const std::string& Name() const { return m_name; }
    const std::string& Caption() const { return m_caption; }
    BandType Type() const { return m_type; }
    const std::vector<std::string>& Tools() const { return m_tools; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);

private:
    friend class ToolBarsModel;
    ToolBarsModel* m_owner = nullptr;
    std::string m_name, m_caption;
    BandType m_type = BandType::Toolbar;
    std::vector<std::string> m_tools;
    bool m_visible = true;
};

class ToolBarsModel : public QObject {
    Q_OBJECT
public:
    explicit ToolBarsModel(QObject* parent = nullptr);
    ~ToolBarsModel() override;

    // Replaces the whole layout. False, with the layout unchanged, when the
    // file cannot be read.
    bool LoadToolBars(const std::string& path);
    void LoadLayout(const LayoutSource& source);

    // By key or name, compared exactly; an unknown one raises run-time error
    // 35601 "Element not found".
    Tool& Tools(const std::string& key);
    const Tool& Tools(const std::string& key) const;
    Band& Bands(const std::string& name);
    bool HasTool(const std::string& key) const;
    bool HasBand(const std::string& name) const;
    const std::vector<std::string>& BandOrder() const { return m_bandOrder; }

    // The operator clicked the tool (on a band or in a menu). A disabled or
    // unknown tool does nothing. A Check tool toggles, a grouped tool becomes
    // the checked one of its group, a Button stays unchecked; then ToolClick
    // reports the key and the checked state after the click.
    void Click(const std::string& key);

    // Pops up the menu tool key at the mouse position (the widget shows it);
    // unknown or non-menu keys raise error 35601 / 5.
    void PopupMenu(const std::string& key);

signals:
    void ToolClick(const QString& key, int checked);
    void ToolChanged(const QString& key);
    void BandChanged(const QString& name);
    void LayoutChanged();
    void PopupMenuRequested(const QString& key);

private:
    friend class Tool;
    friend class Band;
    void CheckInGroup(Tool& tool);

    std::map<std::string, std::unique_ptr<Tool>> m_tools;
    std::map<std::string, std::unique_ptr<Band>> m_bands;
    std::vector<std::string> m_bandOrder;
};

}  // namespace kui
