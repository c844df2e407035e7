#pragma once
// The toolbar and menu host: draws a ToolBarsModel as a menu bar and
// toolbars (one per band, in the layout's order) and hands the operator's
// clicks back to the model, whose ToolClick event the window handles. Logic
// works on Model() only. Pictures are the project's own (icons/tools).

#include "platform/ui/ToolBars.h"

#include <QWidget>

#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QVBoxLayout;

namespace kui {

class SSActiveToolBars : public QWidget {
    Q_OBJECT
public:
    explicit SSActiveToolBars(QWidget* parent = nullptr);
    ~SSActiveToolBars() override;

    ToolBarsModel& Model() { return m_model; }
    // Loads lang/<language>.atb and the like; false when it cannot be read.
    bool LoadToolBars(const std::string& path) { return m_model.LoadToolBars(path); }

    // The menu last popped up (for inspection), or nullptr.
    QMenu* LastPopup() const { return m_lastPopup; }
    // The actions that show a tool (a tool may sit on a band and in a menu).
    std::vector<QAction*> ActionsOf(const std::string& key) const;

private:
    void Rebuild();
    void SyncTool(const QString& key);
    void SyncBand(const QString& name);
    QAction* MakeAction(const std::string& key, QWidget* owner);
    QMenu* MakeMenu(const std::string& key, QWidget* parent, int depth);
    void ShowPopup(const QString& key);
    void DropPopup();

    ToolBarsModel m_model;
    QVBoxLayout* m_layout;
    std::map<std::string, QWidget*> m_bandWidgets;
    std::multimap<std::string, QAction*> m_actions;
    QMenu* m_lastPopup = nullptr;
};

}  // namespace kui
