/*
 * Sets OK-only message boxes aside during a start and opens them later, one after another, from
 * the event loop. HeldBoxes collects them in place of the message box service; Hold drops repeats
 * of a kind and queues a single opening for the rest. A kind stays registered until its box is
 * answered.
 */
#include "app/recording/WaitingBoxes.h"

#include "app/program/ProgramServices.h"
#include "app/recording/RecordingLog.h"

namespace kestrum::recording {

std::string BoxKind(int row, const kui::MessageBoxRequest& box)
{
    std::string kind = std::to_string(row) + '\n' + box.title + '\n';
    for (const char ch : box.prompt) {
        const bool digit = ch >= '0' && ch <= '9';
        // A run of digits becomes one '#': "12 MB" and "1250 MB" both give "# MB". The title keeps
        // its digits.
        if (!digit || kind.back() != '#')
            kind += digit ? '#' : ch;
    }
    return kind;
}

HeldBoxes::HeldBoxes() : previous_(kui::SetMessageBoxService(this))
{
}

HeldBoxes::~HeldBoxes()
{
    // Restoring the previous service means nested HeldBoxes must end in reverse order of their
    // creation.
    kui::SetMessageBoxService(previous_);
}

int HeldBoxes::Show(const kui::MessageBoxRequest& request)
{
    if (request.ButtonSet() == vbOKOnly) {
        held_.push_back(request);
        return vbOK;
    }
    return previous_ ? previous_->Show(request) : kui::DefaultAnswer(request.buttons);
}

void WaitingBoxes::Hold(int row, const kui::MessageBoxRequest& box)
{
    std::string kind = BoxKind(row, box);
    if (!openKinds_.insert(kind).second) {
        qCInfo(lcRecording) << "camera" << row << "box not opened again while the same one waits:"
                            << box.prompt.c_str();
        return;
    }
    waiting_.push_back({std::move(kind), box});
    if (openingQueued_)
        return;
    openingQueued_ = true;
    QMetaObject::invokeMethod(
        &opener_,
        [this] {
            // Cleared before the boxes open, so that a box held while one waits for its answer can
            // queue an opening of its own.
            openingQueued_ = false;
            OpenWaitingBoxes();
        },
        Qt::QueuedConnection);
}

void WaitingBoxes::OpenWaitingBoxes()
{
    Timer1OffScope timerOff;
    while (!waiting_.empty()) {
        // Taken off the queue before it is shown, or an opening nested inside MsgBox would show it
        // again.
        const WaitingBox box = std::move(waiting_.front());
        waiting_.pop_front();
        MsgBox(box.request.prompt, box.request.buttons, box.request.title);
        openKinds_.erase(box.kind);
    }
    // A box opened further out still waits for its answer.
    if (!openKinds_.empty())
        timerOff.LeaveOff();
}

}  // namespace kestrum::recording
