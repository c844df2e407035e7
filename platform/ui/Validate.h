#pragma once
// The Validate event of text boxes, combo boxes and lists: raised when the
// input focus is about to leave the control for another control of the same
// window whose CausesValidation is on (the default). A handler that sets
// cancel keeps the focus in the control. Focus that leaves the window (another
// program, a message box, the drop-down of a combo box) raises nothing, and
// neither does a move inside the control (a combo box's own text field).

#include <QWidget>

#include <functional>

namespace kui {

using ValidateHandler = std::function<void(bool& cancel)>;

// The control's Validate handler (one per control; a second replaces it).
void OnValidate(QWidget& control, ValidateHandler handler);

// CausesValidation: off for controls whose taking the focus must not run the
// Validate event of the control that had it (typically a Cancel button).
void SetCausesValidation(QWidget& control, bool on);
bool CausesValidation(const QWidget& control);

}  // namespace kui
