#pragma once
// The program's own services: real Qt message boxes, file dialogs and the
// application's override cursor. InstallQtServices() puts all three in place
// (the program calls it once at start-up; tests install scripted ones).

#include "platform/ui/CommonDialog.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"

#include <string>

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

// Qt's own texts (message-box buttons, file dialogs) in the language of
// `locale` ("ja"), from the translations Qt is installed with; an empty
// locale, or one Qt has no translation for, leaves them in English. False
// when a translation was asked for and not found.
bool UseQtTranslations(const std::string& locale);

// "Profile (*.kst)" / "*.kst" pairs as Qt name filters: "Profile (*.kst) (*.kst)"
// only when the text lacks the pattern.
std::string QtNameFilter(const FileFilter& filter);

}  // namespace kui
