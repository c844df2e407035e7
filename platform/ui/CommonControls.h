#pragma once
// The common controls with the members the windows use: status bar panels
// (1-based, as the control counts them), a progress bar with a fractional
// value, a slider with its MouseUp event, an up-down control whose Up and
// Down clicks are events the window answers itself, and the tab control by
// key (SSActiveTabs).

#include <QProgressBar>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kui {

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    // Adds a panel (width in pixels, 0 = takes the remaining room); returns
    // its 1-based index. A new bar has one panel.
    int AddPanel(int width = 0);
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    // An index outside 1..PanelCount raises run-time error 35600.
    std::string PanelText(int index) const;
    void SetPanelText(int index, const std::string& text);

private:
    QLabel* Panel(int index) const;
    std::vector<QLabel*> m_panels;
};

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);
    double Min() const { return m_min; }
    double Max() const { return m_max; }
    double Value() const { return m_value; }
    void SetMin(double min);
    void SetMax(double max);
    // A value outside Min..Max raises run-time error 380 and changes nothing.
    void SetValue(double value);

private:
    void Redraw();
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
};

class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    int Value() const { return value(); }
    void SetMin(int min) { setMinimum(min); }
    void SetMax(int max) { setMaximum(max); }
    void SetValue(int v) { setValue(v); }

signals:
    void Change();
    // Any mouse button released over the slider, moved or not.
    void MouseUp();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Value() const { return m_value; }
    int Increment() const { return m_increment; }
    void SetMin(int min);
    void SetMax(int max);
    void SetValue(int value);  // kept within Min..Max
    void SetIncrement(int step) { m_increment = step; }
    // The operator's clicks: the value moves by Increment within the range,
    // then the event follows.
    void ClickUp();
    void ClickDown();

signals:
    void UpClick();
    void DownClick();
    void Change();

private:
    int m_min = 0;
    int m_max = 10;
    int m_value = 0;
    int m_increment = 1;
};

class SSActiveTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit SSActiveTabs(QWidget* parent = nullptr);
    // Keys are compared exactly; an unknown key raises run-time error 35601.
    void AddTab(const std::string& key, const std::string& caption, QWidget* page);
    std::string SelectedKey() const;
    void SelectTab(const std::string& key);
    void SetTabCaption(const std::string& key, const std::string& caption);
    void SetTabVisibleByKey(const std::string& key, bool visible);
    bool TabVisibleByKey(const std::string& key) const;
    std::vector<std::string> Keys() const { return m_keys; }
    // Tabs by position, counted from 1 as the control's collection counts
    // them (hidden tabs keep their position); a position outside 1..count
    // raises run-time error 35600.
    std::string KeyAt(int position) const;
    void SelectTabAt(int position);
    void SetTabCaptionAt(int position, const std::string& caption);
    void SetTabVisibleAt(int position, bool visible);

signals:
    void TabChanged(const QString& key);

private:
    int IndexOf(const std::string& key) const;
    int IndexAt(int position) const;
    std::vector<std::string> m_keys;
};

}  // namespace kui

namespace kui {

// Puts the focus on a field and selects its whole text the way the
// validation does it: the keystrokes Home and Shift+End sent to the field.
void FocusAndSelectText(QWidget& field);

// A text box's password character: every typed character shows as `shown`
// (the box's PasswordChar property).
void SetPasswordChar(QLineEdit& box, char shown);

// A text box's Text put: its Change event is raised for the same text too.
void SetBoxText(QLineEdit& box, const QString& text);

}  // namespace kui
