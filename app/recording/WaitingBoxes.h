#pragma once
// The boxes of recording starts that only inform (OK alone): kept while a
// start runs and opened from the event loop once it has returned, so that a
// box waiting for its answer never holds a start, a split or a schedule
// stop. One box of a kind per camera waits at a time; timer1 stays off
// while any of them waits.

#include "platform/ui/MsgBox.h"

#include <QObject>

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace kestrum::recording {

// The kind of a box: the camera's row, the title and the text with its
// numbers left out (the low-space box shows a shortfall that changes from
// one preparation to the next).
std::string BoxKind(int row, const kui::MessageBoxRequest& box);

// Keeps the boxes that only inform for later, while it lives; boxes that
// ask go through at once.
class HeldBoxes final : public kui::MessageBoxService {
public:
    HeldBoxes();
    ~HeldBoxes() override;
    HeldBoxes(const HeldBoxes&) = delete;
    HeldBoxes& operator=(const HeldBoxes&) = delete;

    int Show(const kui::MessageBoxRequest& request) override;
    std::vector<kui::MessageBoxRequest> Take() { return std::move(held_); }

private:
    kui::MessageBoxService* previous_;
    std::vector<kui::MessageBoxRequest> held_;
};

class WaitingBoxes {
public:
    // Queues camera row's box for the event loop, unless one of its kind is
    // queued or open (then it is logged instead).
    void Hold(int row, const kui::MessageBoxRequest& box);
    // Whether a box is queued or waits for its answer.
    bool AnyWaiting() const { return !openKinds_.empty(); }

private:
    struct WaitingBox {
        std::string kind;
        kui::MessageBoxRequest request;
    };
    void OpenWaitingBoxes();

    std::deque<WaitingBox> waiting_;
    std::set<std::string> openKinds_;
    // Receives the queued opening; boxes gone take their pending opening
    // with them.
    QObject opener_;
    bool openingQueued_ = false;
};

}  // namespace kestrum::recording
