#pragma once
// Basic's MsgBox and the program's error box, behind a replaceable service.
//
// The program installs the Qt service (QtMessageBoxes, in kestrum_ui); tests
// install ScriptedMessageBoxes, which answers from a queue and records every
// box. Without any service installed, MsgBox answers the default button and
// records nothing, so that logic runs headless without hanging.

#include "platform/runtime/RuntimeError.h"

#include <deque>
#include <string>
#include <vector>

// Button sets (the low nibble of the buttons argument).
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
// Icons.
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
// Default button.
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
// Answers.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

namespace kui {

// The title a box gets when the caller passes none.
inline constexpr const char* kDefaultTitle = "Kestrum";

struct MessageBoxRequest {
    std::string prompt;
    std::string title;
    int buttons = vbOKOnly;  // the whole argument: set + icon + default
    int ButtonSet() const { return buttons & 0x0F; }
    int Icon() const { return buttons & 0xF0; }
    int DefaultButton() const { return buttons & 0xF00; }
};

// The answers a button set offers, left to right.
std::vector<int> AnswersOf(int buttonSet);
// The answer of the default button (what Enter gives).
int DefaultAnswer(int buttons);
// The answer that closing the box without a button gives (Esc / close box):
// Cancel when the set has it, OK for vbOKOnly, otherwise none (0).
int EscapeAnswer(int buttonSet);

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// Installs service (not owned; nullptr restores the headless default) and
// returns the one it replaces.
MessageBoxService* SetMessageBoxService(MessageBoxService* service);
MessageBoxService* CurrentMessageBoxService();

// Answers from a queue and records every box shown. A box that finds the
// queue empty gets its default answer and is counted in Unanswered(). A
// queued answer the box does not offer is a test fault: it is recorded in
// Mismatches() and the box gets its default answer.
class ScriptedMessageBoxes final : public MessageBoxService {
public:
    ScriptedMessageBoxes();            // installs itself
    ~ScriptedMessageBoxes() override;  // restores the previous service
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void SetNextAnswer(int answer) { m_answers.push_back(answer); }
    void SetNextAnswers(std::initializer_list<int> answers);
    int Show(const MessageBoxRequest& request) override;

    const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }
    void ClearShown() { m_shown.clear(); }
    std::size_t Pending() const { return m_answers.size(); }
    int Unanswered() const { return m_unanswered; }
    const std::vector<MessageBoxRequest>& Mismatches() const { return m_mismatches; }

private:
    MessageBoxService* m_previous;
    std::deque<int> m_answers;
    std::vector<MessageBoxRequest> m_shown;
    std::vector<MessageBoxRequest> m_mismatches;
    int m_unanswered = 0;
};

}  // namespace kui

// Basic's MsgBox: shows prompt with the given buttons and icon; an empty
// title shows the program's default title. Returns vbOK .. vbNo.
int MsgBox(const std::string& prompt, int buttons = vbOKOnly, const std::string& title = {});

// The program's error box: "Error: " + number + ". " + description, OK only,
// no icon, titled with the name of the procedure that trapped the error.
void ShowErrorBox(long number, const std::string& description, const std::string& procName);
void ShowErrorBox(const rt::RuntimeError& error, const std::string& procName);
