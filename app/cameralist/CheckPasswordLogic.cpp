/*
 * Runs the typed password through the caller's check and keeps the outcome in the Approbation and
 * Cancel flags.
 */
#include "app/cameralist/CheckPasswordLogic.h"

#include "app/program/modGlobals.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameralist {

bool CheckPasswordLogic::OK(const std::string& typed)
{
    Cancel = false;
    // With no check set, the && stops early and the password counts as refused.
    Approbation = Password && Password(typed);
    if (!Approbation)
        MsgBox(LangText("frmCheckPassword", "str_frmCheckPassword_Msg1"), vbCritical | vbOKOnly);
    return Approbation;
}

void CheckPasswordLogic::CancelPrompt()
{
    Cancel = true;
    Approbation = false;
}

}  // namespace kestrum::cameralist
