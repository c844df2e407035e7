/*
 * Holds the tools and bands of a layout and applies clicks and program changes to them, with no
 * widgets involved. LoadLayout replaces the whole content, after which Tools and Bands give out
 * references to objects the model owns. Setters on those objects emit the owning model's signals,
 * which a view follows to redraw. Click settles the checked state, group included, before
 * ToolClick goes out.
 */
#include "platform/ui/ToolBars.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/LayoutSource.h"

#include <sstream>

namespace kui {
namespace {

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

[[noreturn]] void NotFound(const std::string& what)
{
    throw ControlError(kErrElementNotFound, "Element not found: " + what, "SSActiveToolBars");
}

constexpr const char* kToolPrefix = "Tool.";
constexpr const char* kBandPrefix = "Band.";

}  // namespace

void Tool::SetEnabled(bool enabled)
{
    // An unchanged value emits nothing, so a handler that sets the same state again does not loop.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit m_owner->ToolChanged(QString::fromStdString(m_key));
}

void Tool::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit m_owner->ToolChanged(QString::fromStdString(m_key));
}

void Tool::SetChecked(int checked)
{
    // Any nonzero value counts as checked, so -1 is stored as 1. Checking a grouped tool goes
    // through the model, which must clear the others; unchecking is done here and may leave the
    // group with none checked.
    const int state = checked != 0 ? 1 : 0;
    if (state == 1 && !m_group.empty()) {
        m_owner->CheckInGroup(*this);
        return;
    }
    if (m_checked == state)
        return;
    m_checked = state;
    emit m_owner->ToolChanged(QString::fromStdString(m_key));
}

void Tool::SetCaption(const std::string& caption)
{
    m_caption = caption;
    emit m_owner->ToolChanged(QString::fromStdString(m_key));
}

void Tool::SetToolTip(const std::string& toolTip)
{
    m_toolTip = toolTip;
    emit m_owner->ToolChanged(QString::fromStdString(m_key));
}

void Band::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit m_owner->BandChanged(QString::fromStdString(m_name));
}

ToolBarsModel::ToolBarsModel(QObject* parent) : QObject(parent)
{
}
ToolBarsModel::~ToolBarsModel() = default;

bool ToolBarsModel::LoadToolBars(const std::string& path)
{
    const auto source = IniTextSource::FromFile(path);
    if (!source)
        return false;
    LoadLayout(*source);
    return true;
}

// Builds the new layout in local maps and moves it in at the end, so an exception while reading
// leaves the old one intact and listeners do not see half a layout. References to earlier Tool and
// Band objects are invalid afterwards.
void ToolBarsModel::LoadLayout(const LayoutSource& source)
{
    std::map<std::string, std::unique_ptr<Tool>> tools;
    std::map<std::string, std::unique_ptr<Band>> bands;

    // One object per key: repeated calls return the same Tool, with the key as its caption until a
    // section sets another.
    auto toolFor = [&](const std::string& key) -> Tool& {
        auto& slot = tools[key];
        if (!slot) {
            slot = std::make_unique<Tool>();
            slot->m_owner = this;
            slot->m_key = key;
            slot->m_caption = key;
        }
        return *slot;
    };

    for (const std::string& section : source.Sections()) {
        // Section "Tool.Open" gives the key "Open"; a bare "Tool." has no key and is skipped.
        if (section.rfind(kToolPrefix, 0) != 0 || section.size() == std::string(kToolPrefix).size())
            continue;
        Tool& tool = toolFor(section.substr(std::string(kToolPrefix).size()));
        tool.m_caption = source.GetString(section, "Caption").value_or(tool.m_key);
        tool.m_toolTip = source.GetString(section, "ToolTip").value_or("");
        tool.m_picture = source.GetString(section, "Picture").value_or("");
        tool.m_group = source.GetString(section, "Group").value_or("");
        const std::string style = source.GetString(section, "Style").value_or("Button");
        // Menu wins over a group; otherwise a group makes a check tool even when Style says
        // Button.
        tool.m_style = style == "Menu"                    ? ToolStyle::Menu
            : (style == "Check" || !tool.m_group.empty()) ? ToolStyle::Check
                                                          : ToolStyle::Button;
        tool.m_tools = SplitWords(source.GetString(section, "Tools").value_or(""));
        // A missing value becomes -1, which is nonzero and so means enabled; 0 disables.
        tool.m_enabled = source.GetInteger(section, "Enabled").value_or(-1) != 0;
        tool.m_visible = source.GetInteger(section, "Visible").value_or(-1) != 0;
        tool.m_checked = source.GetInteger(section, "Checked").value_or(0) != 0 ? 1 : 0;
    }

    std::vector<std::string> order = SplitWords(source.GetString("Layout", "Bands").value_or(""));
    std::vector<std::string> bandOrder;
    for (const std::string& name : order) {
        // "Main Edit Main" gives Main and Edit: a repeated name keeps its first place.
        if (bands.count(name))
            continue;
        const std::string section = kBandPrefix + name;
        auto band = std::make_unique<Band>();
        band->m_owner = this;
        band->m_name = name;
        band->m_caption = source.GetString(section, "Caption").value_or(name);
        band->m_type = source.GetString(section, "Type").value_or("Toolbar") == "Menu"
            ? BandType::Menu
            : BandType::Toolbar;
        band->m_visible = source.GetInteger(section, "Visible").value_or(-1) != 0;
        band->m_tools = SplitWords(source.GetString(section, "Tools").value_or(""));
        bands[name] = std::move(band);
        bandOrder.push_back(name);
    }

    // A key placed somewhere without a section of its own is a plain button.
    auto placeAll = [&](const std::vector<std::string>& keys) {
        for (const std::string& key : keys)
            if (key != kSeparator)
                toolFor(key);
    };
    for (const auto& [name, band] : bands)
        placeAll(band->m_tools);
    // toolFor may add to tools during the pass below, so the keys are copied first. Tools added
    // there list no entries of their own, so one pass is enough.
    std::vector<std::string> menuKeys;
    for (const auto& [key, tool] : tools)
        menuKeys.push_back(key);
    for (const std::string& key : menuKeys)
        placeAll(std::vector<std::string>(tools[key]->m_tools));

    m_tools = std::move(tools);
    m_bands = std::move(bands);
    m_bandOrder = std::move(bandOrder);
    emit LayoutChanged();
}

Tool& ToolBarsModel::Tools(const std::string& key)
{
    const auto it = m_tools.find(key);
    if (it == m_tools.end())
        NotFound(key);
    return *it->second;
}

const Tool& ToolBarsModel::Tools(const std::string& key) const
{
    const auto it = m_tools.find(key);
    if (it == m_tools.end())
        NotFound(key);
    return *it->second;
}

Band& ToolBarsModel::Bands(const std::string& name)
{
    const auto it = m_bands.find(name);
    if (it == m_bands.end())
        NotFound(name);
    return *it->second;
}

bool ToolBarsModel::HasTool(const std::string& key) const
{
    return m_tools.count(key) != 0;
}
bool ToolBarsModel::HasBand(const std::string& name) const
{
    return m_bands.count(name) != 0;
}

// The others are cleared before this one is set. With A checked and B clicked, listeners hear of A
// at 0, then B at 1; clicking B again changes nothing and emits nothing from here.
void ToolBarsModel::CheckInGroup(Tool& tool)
{
    for (auto& [key, other] : m_tools) {
        if (other.get() == &tool || other->m_group != tool.m_group || other->m_checked == 0)
            continue;
        other->m_checked = 0;
        emit ToolChanged(QString::fromStdString(key));
    }
    if (tool.m_checked != 1) {
        tool.m_checked = 1;
        emit ToolChanged(QString::fromStdString(tool.m_key));
    }
}

void ToolBarsModel::Click(const std::string& key)
{
    // An unknown or disabled tool is ignored without an event, where Tools would throw for the
    // unknown key.
    const auto it = m_tools.find(key);
    if (it == m_tools.end() || !it->second->m_enabled)
        return;
    Tool& tool = *it->second;
    // A click on a grouped tool can only check it; a check tool outside a group flips, and a plain
    // button keeps its state.
    if (!tool.m_group.empty())
        CheckInGroup(tool);
    else if (tool.m_style == ToolStyle::Check)
        tool.SetChecked(tool.m_checked ? 0 : 1);
    // Sent last with the settled state: a check tool going from 0 to 1 reports 1.
    emit ToolClick(QString::fromStdString(key), tool.m_checked);
}

void ToolBarsModel::PopupMenu(const std::string& key)
{
    const Tool& tool = Tools(key);
    if (tool.m_style != ToolStyle::Menu)
        throw ControlError(kErrInvalidProcedureCall, "Not a menu tool: " + key, "SSActiveToolBars");
    emit PopupMenuRequested(QString::fromStdString(key));
}

}  // namespace kui
