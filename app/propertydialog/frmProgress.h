#pragma once
// The timed progress wait: a modal window whose bar fills over OpTime
// milliseconds, after which the window unloads itself and its modal show
// returns. The caller sets the caption and OpTime before showing it.

#include "app/propertydialog/ProgressTicks.h"
#include "platform/ui/Form.h"

#include <cstdint>
#include <optional>

class QLabel;

namespace kui {
class ProgressBar;
class Timer;
}  // namespace kui

namespace kestrum::propertydialog {

class frmProgress : public kui::Form {
    Q_OBJECT
public:
    frmProgress();

    std::int32_t OpTime = 0;

    QLabel* lblProgress = nullptr;
    QLabel* lblComplete = nullptr;
    kui::ProgressBar* progressbar = nullptr;
    kui::Timer* timer1 = nullptr;

    void timer1_Timer();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    std::optional<ProgressTicks> ticks_;
};

// The labels and the bar that frmProgress and the upload dialog share, laid
// out alike in a window of the same size.
struct ProgressControls {
    QLabel* lblProgress;
    QLabel* lblComplete;
    kui::ProgressBar* progressbar;
};
ProgressControls BuildProgressControls(kui::Form& window);
// Their fonts and the "complete" caption, at the window's Load.
void LoadProgressControls(const ProgressControls& controls);
// A progress window has no control box: the operator cannot end the wait.
// `flags` is its window type and whether it shows in the task bar.
void SetNoControlBox(kui::Form& window, Qt::WindowFlags flags);
// A close request of the operator's (the window manager's close) is refused:
// the window closes itself when its work is done.
void RefuseOperatorClose(int& cancel, int unloadMode);

// Waits in frmProgress with this caption over the owner.
void ShowProgress(QWidget& owner, const std::string& caption, std::int32_t opTimeMs);

}  // namespace kestrum::propertydialog
