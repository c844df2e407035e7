#pragma once
// The controls of the schedule and motion dialogs, by name, as their loading
// and their OK see them. An element of a control array is name_index
// ("chkWeek_3"). A name the dialog does not have, or a value a control does
// not take (a date control given a text that is no date), raises a run-time
// error: the step concerned is passed over.

#include <functional>
#include <string>

namespace kestrum::propertydialog {

class RecordDialogControls {
public:
    virtual ~RecordDialogControls() = default;

    // Text boxes (setting the text raises their Change), and the value of
    // the date and time controls as text.
    virtual std::string Text(const std::string& control) const = 0;
    virtual void SetText(const std::string& control, const std::string& text) = 0;
    // Check boxes (ticked) and option buttons (selected).
    virtual bool Checked(const std::string& control) const = 0;
    virtual void SetChecked(const std::string& control, bool on) = 0;
    // Sliders: the position, kept within the slider's range.
    virtual int Position(const std::string& control) const = 0;
    virtual void SetPosition(const std::string& control, int value) = 0;
};

// Runs one load or store step of a record dialog; a run-time error skips it
// (logged with what was skipped and the camera's row and address).
void RecordStep(const char* what, int row, const std::function<void()>& step);

// The camera table row that the property dialog's m_iActiveCamera holds as
// text; -1 (no row: every step fails) for a text that is no number.
int RowOf(const std::string& activeCamera);

}  // namespace kestrum::propertydialog
