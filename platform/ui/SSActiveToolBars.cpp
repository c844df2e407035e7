/*
 * Builds Qt menus and toolbars from the model and keeps them in step with it. The model's signals
 * drive this: a new layout rebuilds the widgets, a tool or band change updates existing ones, and
 * a popup request builds a fresh menu. Clicks go the other way through the model's Click, and the
 * resulting state is copied back to the actions. m_actions maps a tool key to the QActions showing
 * it but owns none of them, so entries must leave it together with the widgets that own the
 * actions.
 */
#include "platform/ui/SSActiveToolBars.h"

#include "platform/ui/Icons.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kui {
namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QIcon PictureOf(const std::string& name)
{
    if (name.empty())
        return {};
    // A picture without a resource of its name gives an empty icon, and a toolbar button then
    // shows its text.
    const QString path = QStringLiteral(":/kestrum/tools/%1.svg").arg(Q(name));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

// Menus nest; a layout whose menus name each other must not recurse forever.
constexpr int kMaxMenuDepth = 8;

}  // namespace

SSActiveToolBars::SSActiveToolBars(QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    EnsureIcons();
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&m_model, &ToolBarsModel::LayoutChanged, this, &SSActiveToolBars::Rebuild);
    connect(&m_model, &ToolBarsModel::ToolChanged, this, &SSActiveToolBars::SyncTool);
    connect(&m_model, &ToolBarsModel::BandChanged, this, &SSActiveToolBars::SyncBand);
    connect(&m_model, &ToolBarsModel::PopupMenuRequested, this, &SSActiveToolBars::ShowPopup);
}

SSActiveToolBars::~SSActiveToolBars() = default;

std::vector<QAction*> SSActiveToolBars::ActionsOf(const std::string& key) const
{
    std::vector<QAction*> actions;
    const auto [first, last] = m_actions.equal_range(key);
    for (auto it = first; it != last; ++it)
        actions.push_back(it->second);
    return actions;
}

QAction* SSActiveToolBars::MakeAction(const std::string& key, QWidget* owner)
{
    auto* action = new QAction(owner);
    // Registered before SyncTool runs, as SyncTool reaches actions only through m_actions.
    m_actions.emplace(key, action);
    // triggered comes only from the operator; the model sets the states.
    connect(action, &QAction::triggered, this, [this, key] {
        m_model.Click(key);
        // The action toggled itself; the model decides (a grouped tool that
        // is clicked again stays checked).
        SyncTool(QString::fromStdString(key));
    });
    SyncTool(Q(key));
    return action;
}

// Fills a menu from the tool's own list and recurses for entries that are menus themselves. Depths
// 0 to 8 are filled; at depth 9, reached when two menus list each other, an empty menu ends the
// chain. An unknown key gives an empty menu too. Submenus are children of the menu above, so
// deleting the top one frees every level.
QMenu* SSActiveToolBars::MakeMenu(const std::string& key, QWidget* parent, int depth)
{
    auto* menu = new QMenu(parent);
    if (!m_model.HasTool(key) || depth > kMaxMenuDepth)
        return menu;
    for (const std::string& entry : m_model.Tools(key).Tools()) {
        if (entry == kSeparator) {
            menu->addSeparator();
            continue;
        }
        if (m_model.HasTool(entry) && m_model.Tools(entry).Style() == ToolStyle::Menu) {
            QMenu* sub = MakeMenu(entry, menu, depth + 1);
            auto* action = sub->menuAction();
            m_actions.emplace(entry, action);
            menu->addAction(action);
            SyncTool(Q(entry));
            continue;
        }
        menu->addAction(MakeAction(entry, menu));
    }
    return menu;
}

// Drops what the old layout built and makes one widget per band, in BandOrder. Menus and actions
// are children of their bar, so deleting the bars frees them; the popup hangs on this widget
// directly and is dropped separately.
void SSActiveToolBars::Rebuild()
{
    for (auto& [name, widget] : m_bandWidgets)
        delete widget;
    m_bandWidgets.clear();
    // m_actions still holds pointers freed just above; DropPopup only compares them, and clear
    // removes them before SyncTool could read one.
    DropPopup();
    m_actions.clear();

    for (const std::string& name : m_model.BandOrder()) {
        Band& band = m_model.Bands(name);
        QWidget* widget = nullptr;
        if (band.Type() == BandType::Menu) {
            auto* bar = new QMenuBar(this);
            for (const std::string& key : band.Tools()) {
                if (key == kSeparator)
                    continue;
                QMenu* menu = MakeMenu(key, bar, 0);
                QAction* action = menu->menuAction();
                m_actions.emplace(key, action);
                bar->addAction(action);
                // Opening a menu of the bar reports its key, as the control does.
                connect(menu, &QMenu::aboutToShow, this, [this, key] { m_model.Click(key); });
                SyncTool(Q(key));
            }
            widget = bar;
        } else {
            auto* bar = new QToolBar(Q(band.Caption()), this);
            bar->setIconSize(QSize(16, 16));
            for (const std::string& key : band.Tools()) {
                if (key == kSeparator) {
                    bar->addSeparator();
                    continue;
                }
                // LoadLayout makes a tool for each key placed on a band, so Tools does not throw
                // here.
                if (m_model.Tools(key).Style() == ToolStyle::Menu) {
                    QMenu* menu = MakeMenu(key, bar, 0);
                    QAction* action = menu->menuAction();
                    m_actions.emplace(key, action);
                    bar->addAction(action);
                    // InstantPopup makes a press anywhere on the button open the menu instead of
                    // triggering the action.
                    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                        button->setPopupMode(QToolButton::InstantPopup);
                    SyncTool(Q(key));
                    continue;
                }
                bar->addAction(MakeAction(key, bar));
            }
            widget = bar;
        }
        widget->setVisible(band.Visible());
        m_layout->addWidget(widget);
        m_bandWidgets[name] = widget;
    }
}

void SSActiveToolBars::SyncTool(const QString& qkey)
{
    const std::string key = qkey.toStdString();
    if (!m_model.HasTool(key))
        return;
    const Tool& tool = m_model.Tools(key);
    const auto [first, last] = m_actions.equal_range(key);
    for (auto it = first; it != last; ++it) {
        QAction* action = it->second;
        action->setText(Q(tool.Caption()));
        action->setToolTip(Q(tool.ToolTip().empty() ? tool.Caption() : tool.ToolTip()));
        action->setIcon(PictureOf(tool.Picture()));
        action->setEnabled(tool.Enabled());
        action->setVisible(tool.Visible());
        // setChecked emits toggled, not triggered, so copying the state here does not come back as
        // a click.
        if (tool.Style() == ToolStyle::Check) {
            action->setCheckable(true);
            action->setChecked(tool.Checked() != 0);
        }
    }
}

void SSActiveToolBars::SyncBand(const QString& name)
{
    const auto it = m_bandWidgets.find(name.toStdString());
    if (it != m_bandWidgets.end())
        it->second->setVisible(m_model.Bands(it->first).Visible());
}

void SSActiveToolBars::ShowPopup(const QString& key)
{
    DropPopup();
    m_lastPopup = MakeMenu(key.toStdString(), this, 0);
    // popup returns at once, unlike exec, so the menu has to outlive this call; m_lastPopup keeps
    // it until the next popup or rebuild.
    m_lastPopup->popup(QCursor::pos());
}

}  // namespace kui

namespace kui {

// The actions of an earlier popup go with it.
void SSActiveToolBars::DropPopup()
{
    if (!m_lastPopup)
        return;
    // The search is recursive, so actions of nested submenus are included. Their entries must go
    // before the delete, or SyncTool would later write to freed actions.
    const QList<QAction*> owned = m_lastPopup->findChildren<QAction*>();
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        if (owned.contains(it->second))
            it = m_actions.erase(it);
        else
            ++it;
    }
    delete m_lastPopup;
    m_lastPopup = nullptr;
}

}  // namespace kui
