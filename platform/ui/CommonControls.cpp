/*
 * Gives Qt widgets the properties, events and run-time errors of the common controls. Setters
 * check or clamp a value, store it and then update the widget or raise the event, so a handler
 * reads the new state. Positions count from 1 outside and from 0 inside, and are converted in one
 * lookup function per control. The free functions at the end do the same for text fields: focus
 * with selection, a password character, and a text change that is always announced.
 */
#include "platform/ui/CommonControls.h"

#include "platform/ui/ControlError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kui {
namespace {

constexpr int kErrIndexOutOfBounds = 35600;

}  // namespace

// ---- StatusBar

StatusBar::StatusBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    // The first panel takes the whole width. It can be added only now, because AddPanel uses the
    // layout set up above.
    AddPanel();
}

// A panel with a width is fixed and gets stretch 0; the others get stretch 1 and share the
// remaining room equally. The bar owns the labels as their Qt parent, and the list only points to
// them.
int StatusBar::AddPanel(int width)
{
    auto* label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (width > 0)
        label->setFixedWidth(width);
    static_cast<QHBoxLayout*>(layout())->addWidget(label, width > 0 ? 0 : 1);
    m_panels.push_back(label);
    return PanelCount();
}

QLabel* StatusBar::Panel(int index) const
{
    if (index < 1 || index > PanelCount())
        throw ControlError(kErrIndexOutOfBounds, "Index out of bounds", "StatusBar");
    return m_panels[static_cast<std::size_t>(index - 1)];
}

std::string StatusBar::PanelText(int index) const
{
    return Panel(index)->text().toStdString();
}

void StatusBar::SetPanelText(int index, const std::string& text)
{
    Panel(index)->setText(QString::fromStdString(text));
}

// ---- ProgressBar

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setRange(0, 1000);
    Redraw();
}

// A value below the new minimum is pulled up to it: with value 0, SetMin(20) makes the value 20.
// No error is raised, unlike in SetValue.
void ProgressBar::SetMin(double min)
{
    m_min = min;
    m_value = std::max(m_value, m_min);
    Redraw();
}

void ProgressBar::SetMax(double max)
{
    m_max = max;
    m_value = std::min(m_value, m_max);
    Redraw();
}

void ProgressBar::SetValue(double value)
{
    // NaN needs its own test, since both comparisons are false for it.
    if (value < m_min || value > m_max || std::isnan(value))
        throw ControlError(kErrInvalidPropertyValue, "Invalid property value", "ProgressBar");
    m_value = value;
    Redraw();
}

// The bar draws in thousandths, whatever the range is.
void ProgressBar::Redraw()
{
    // The base class holds whole numbers only, so the fraction is scaled: value 1 in 0..3 gives
    // 0.3333 and draws as 333. An empty or reversed range draws as 0, which also avoids a division
    // by zero.
    const double span = m_max - m_min;
    const double part = span > 0 ? (m_value - m_min) / span : 0.0;
    setValue(static_cast<int>(std::lround(std::clamp(part, 0.0, 1.0) * 1000.0)));
}

// ---- Slider

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    // Fires for every change of the value, whether the operator drags or the program calls
    // SetValue.
    connect(this, &QSlider::valueChanged, this, &Slider::Change);
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes the drag first, so a MouseUp handler reads the final value.
    QSlider::mouseReleaseEvent(event);
    emit MouseUp();
}

// ---- UpDown

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("up"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setObjectName(QStringLiteral("down"));
    down->setArrowType(Qt::DownArrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, &UpDown::ClickUp);
    connect(down, &QToolButton::clicked, this, &UpDown::ClickDown);
}

void UpDown::SetMin(int min)
{
    // Setting the value again pulls it into the new range and raises Change only if it had to
    // move.
    m_min = min;
    SetValue(m_value);
}

void UpDown::SetMax(int max)
{
    m_max = max;
    SetValue(m_value);
}

void UpDown::SetValue(int value)
{
    // The limits may stand in either order: Min 10 and Max 0 allow the same values as 0 and 10.
    const int lo = std::min(m_min, m_max);
    const int hi = std::max(m_min, m_max);
    const int v = std::clamp(value, lo, hi);
    if (v == m_value)
        return;
    m_value = v;
    emit Change();
}

void UpDown::ClickUp()
{
    // Change comes before UpClick. At the limit only UpClick is raised: with value 10, Max 10 and
    // Increment 1, the sum 11 is clamped back to 10.
    SetValue(m_value + m_increment);
    emit UpClick();
}

void UpDown::ClickDown()
{
    SetValue(m_value - m_increment);
    emit DownClick();
}

// ---- SSActiveTabs

SSActiveTabs::SSActiveTabs(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Qt passes -1 when no tab is left, and no event is raised then.
        if (index >= 0 && static_cast<std::size_t>(index) < m_keys.size())
            emit TabChanged(QString::fromStdString(m_keys[static_cast<std::size_t>(index)]));
    });
}

// Duplicate keys are not refused; the first one is found, and a later tab with the same key can be
// reached only by position.
int SSActiveTabs::IndexOf(const std::string& key) const
{
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    if (it == m_keys.end())
        throw ControlError(kErrElementNotFound, "Element not found: " + key, "SSActiveTabs");
    return static_cast<int>(it - m_keys.begin());
}

void SSActiveTabs::AddTab(const std::string& key, const std::string& caption, QWidget* page)
{
    // The key goes in first, because adding the first page makes it current and TabChanged looks
    // its key up at once. Keys and tabs are matched by index alone, so tabs must not be inserted,
    // moved or removed through the base class.
    m_keys.push_back(key);
    addTab(page, QString::fromStdString(caption));
}

std::string SSActiveTabs::SelectedKey() const
{
    const int index = currentIndex();
    return index >= 0 && static_cast<std::size_t>(index) < m_keys.size()
        ? m_keys[static_cast<std::size_t>(index)]
        : std::string();
}

void SSActiveTabs::SelectTab(const std::string& key)
{
    setCurrentIndex(IndexOf(key));
}

void SSActiveTabs::SetTabCaption(const std::string& key, const std::string& caption)
{
    setTabText(IndexOf(key), QString::fromStdString(caption));
}

void SSActiveTabs::SetTabVisibleByKey(const std::string& key, bool visible)
{
    setTabVisible(IndexOf(key), visible);
}

bool SSActiveTabs::TabVisibleByKey(const std::string& key) const
{
    return isTabVisible(IndexOf(key));
}

// Turns a position into a Qt index: with three tabs, 1..3 become 0..2, and 0 or 4 raises the
// error.
int SSActiveTabs::IndexAt(int position) const
{
    if (position < 1 || position > static_cast<int>(m_keys.size()))
        throw ControlError(kErrIndexOutOfBounds, "Index out of bounds", "SSActiveTabs");
    return position - 1;
}

std::string SSActiveTabs::KeyAt(int position) const
{
    return m_keys[static_cast<std::size_t>(IndexAt(position))];
}

void SSActiveTabs::SelectTabAt(int position)
{
    setCurrentIndex(IndexAt(position));
}

void SSActiveTabs::SetTabCaptionAt(int position, const std::string& caption)
{
    setTabText(IndexAt(position), QString::fromStdString(caption));
}

void SSActiveTabs::SetTabVisibleAt(int position, bool visible)
{
    setTabVisible(IndexAt(position), visible);
}

}  // namespace kui

#include <QApplication>
#include <QKeyEvent>

namespace kui {

void FocusAndSelectText(QWidget& field)
{
    field.setFocus(Qt::OtherFocusReason);
    QKeyEvent homeDown(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QKeyEvent homeUp(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier);
    QKeyEvent endDown(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
    QKeyEvent endUp(QEvent::KeyRelease, Qt::Key_End, Qt::ShiftModifier);
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the text is selected on return. Home puts the cursor at the start, and Shift+End extends
    // the selection from there.
    QApplication::sendEvent(&field, &homeDown);
    QApplication::sendEvent(&field, &homeUp);
    QApplication::sendEvent(&field, &endDown);
    QApplication::sendEvent(&field, &endUp);
}

void SetPasswordChar(QLineEdit& box, char shown)
{
    box.setEchoMode(QLineEdit::Password);
    // The style property takes the character's code, so '*' is written as 42. This replaces any
    // style sheet set on the box itself.
    box.setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(int(shown)));
}

void SetBoxText(QLineEdit& box, const QString& text)
{
    // QLineEdit stays silent when its text does not change, so the signal is raised by hand in
    // that case.
    if (box.text() == text)
        emit box.textChanged(text);
    else
        box.setText(text);
}

}  // namespace kui
