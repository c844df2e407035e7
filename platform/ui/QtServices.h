#pragma once
// The program's own services: real Qt message boxes, file dialogs and the
// application's override cursor. InstallQtServices() puts all three in place
// (the program calls it once at start-up; tests install scripted ones).

#include "platform/ui/CommonDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"

namespace kui {

class QtMessageBoxes final : public MessageBoxService {
public:
    int Show(const MessageBoxRequest& request) override;
};

class QtFileDialogs final : public FileDialogService {
public:
    std::optional<FileDialogAnswer> Show(const FileDialogRequest& request) override;
};

class QtMousePointer final : public MousePointerService {
public:
    void Apply(int pointer) override;

private:
    bool m_overridden = false;
};

void InstallQtServices();

// "Profile (*.kst)" / "*.kst" pairs as Qt name filters: "Profile (*.kst) (*.kst)"
// only when the text lacks the pattern.
std::string QtNameFilter(const FileFilter& filter);

}  // namespace kui
