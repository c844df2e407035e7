/*
 * Passes each message box to the installed service, or answers it with its default button when
 * there is none. The button argument packs set, icon and default into one number, which the
 * functions here take apart to find the answers on offer. ScriptedMessageBoxes takes the service's
 * place for its lifetime and answers from its queue.
 */
#include "platform/ui/MsgBox.h"

namespace kui {
namespace {

MessageBoxService* g_service = nullptr;

}  // namespace

std::vector<int> AnswersOf(int buttonSet)
{
    switch (buttonSet) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int DefaultAnswer(int buttons)
{
    const auto answers = AnswersOf(buttons & 0x0F);
    // For vbYesNo + vbQuestion + vbDefaultButton2, 4 + 32 + 256 = 292, the low four bits give the
    // set Yes, No and the shifted bits give index 1, so the answer is vbNo.
    const auto index = static_cast<std::size_t>((buttons & 0xF00) >> 8);
    // A default beyond the set's last button falls back to the first one.
    return index < answers.size() ? answers[index] : answers.front();
}

int EscapeAnswer(int buttonSet)
{
    const auto answers = AnswersOf(buttonSet);
    for (int a : answers)
        if (a == vbCancel)
            return vbCancel;
    return answers.size() == 1 ? vbOK : 0;
}

MessageBoxService* SetMessageBoxService(MessageBoxService* service)
{
    MessageBoxService* previous = g_service;
    g_service = service;
    return previous;
}

MessageBoxService* CurrentMessageBoxService()
{
    return g_service;
}

ScriptedMessageBoxes::ScriptedMessageBoxes() : m_previous(SetMessageBoxService(this))
{
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    // Checked because another service may have been installed since; that one must stay in place.
    if (g_service == this)
        g_service = m_previous;
}

void ScriptedMessageBoxes::SetNextAnswers(std::initializer_list<int> answers)
{
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

int ScriptedMessageBoxes::Show(const MessageBoxRequest& request)
{
    m_shown.push_back(request);
    if (m_answers.empty()) {
        ++m_unanswered;
        return DefaultAnswer(request.buttons);
    }
    const int answer = m_answers.front();
    // The answer is used up even if the box does not offer it. With vbYes and vbOK queued, an
    // OK-only box discards vbYes, records a mismatch and returns its default, and the next box
    // gets vbOK.
    m_answers.pop_front();
    for (int offered : AnswersOf(request.ButtonSet()))
        if (offered == answer)
            return answer;
    m_mismatches.push_back(request);
    return DefaultAnswer(request.buttons);
}

}  // namespace kui

int MsgBox(const std::string& prompt, int buttons, const std::string& title)
{
    kui::MessageBoxRequest request {prompt, title.empty() ? kui::kDefaultTitle : title, buttons};
    if (auto* service = kui::CurrentMessageBoxService())
        return service->Show(request);
    return kui::DefaultAnswer(buttons);
}

void ShowErrorBox(long number, const std::string& description, const std::string& procName)
{
    MsgBox(rt::ErrorBoxText(number, description), vbOKOnly, procName);
}

void ShowErrorBox(const rt::RuntimeError& error, const std::string& procName)
{
    ShowErrorBox(error.Number(), error.Description(), procName);
}
