/*
 * Scripted replacements for the list window, the prompts, the property dialog and the search's
 * result table. A test fills the public fields first, runs the camera-list logic against the
 * interfaces, then reads the counters, verdicts and recorded events. The two prompts take their
 * entries from the front of a queue, so one object can serve several openings and an exhausted
 * queue ends the asking. Nothing here checks the order of calls; a test does that by comparing the
 * recorded events.
 */
#pragma once
// Fakes of the dialogs and of the main window's list that camera-list
// maintenance uses, each answering as a test scripts it.

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/cameralist/BrowseCamLogic.h"
#include "app/cameralist/CameraListPorts.h"
#include "app/cameralist/PropertyDialogPort.h"

namespace kestrum::testing {

class FakeListWindow : public cameralist::ICameraListWindow {
public:
    int listCount = 1, rebuilds = 0;
    bool focused = false;
    // Not owned, and null turns logging off. Pointing it at another fake's log puts rebuilds in
    // one sequence with that fake's entries, so their order can be compared.
    std::vector<std::string>* log = nullptr;  // "rebuild" lands here too
    void RebuildList() override
    {
        ++rebuilds;
        if (log)
            log->push_back("rebuild");
    }
    void FocusList() override { focused = true; }
    int ListCount() override { return listCount; }
    std::int32_t WindowHandle() override { return 77; }
};

class FakeAddCam : public cameralist::IAddCamDialog {
public:
    cameralist::AddCamMembers members;
    int shown = 0;
    void ShowModal() override { ++shown; }
    const cameralist::AddCamMembers& Members() override { return members; }
};

// Types each entry in turn until one is approved; runs out as Cancel.
class FakePasswordPrompt : public cameralist::IPasswordPrompt {
public:
    std::deque<std::string> entries;
    std::vector<bool> verdicts;
    int shown = 0;
    // Stops at the first approved entry and leaves the later ones queued for the next call. With
    // "wrong" and "s3cret" queued and a check that approves the second, the verdicts gain false,
    // then true. They add up over calls, so a test that reuses the prompt clears them itself.
    bool AskCancelled(cameralist::PasswordCheck check) override
    {
        ++shown;
        while (!entries.empty()) {
            const std::string typed = entries.front();
            entries.pop_front();
            verdicts.push_back(check(typed));
            if (verdicts.back())
                return false;
        }
        return true;
    }
};

class FakeLoginPrompt : public cameralist::ILoginPrompt {
public:
    std::deque<cameralist::LoginAnswer> answers;  // runs out as Cancel
    int shown = 0;
    cameralist::LoginAnswer Ask() override
    {
        ++shown;
        if (answers.empty())
            return {};
        cameralist::LoginAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

class FakePropertyDialog : public cameralist::IPropertyDialog {
public:
    bool cancel = false;
    std::string activeCamera;
    std::string administratorLogin;  // "user/password" when given
    // Kept apart from the login text, so a test can still read which login was given after it has
    // been cleared.
    bool holdsAdministratorLogin = false;
    std::vector<std::string> events;
    std::function<void()> whileShown;
    void Load() override { events.push_back("Load"); }
    void SetActiveCamera(const std::string& row) override { activeCamera = row; }
    void SetAdministratorLogin(const std::string& user, const std::string& password) override
    {
        administratorLogin = user + "/" + password;
        holdsAdministratorLogin = true;
    }
    void ClearAdministratorLogin() override { holdsAdministratorLogin = false; }
    void ShowModal() override
    {
        events.push_back("Show");
        // Runs after "Show" is recorded and before the call returns, the moment at which an
        // operator would be changing things.
        if (whileShown)
            whileShown();
    }
    bool Cancel() const override { return cancel; }
    void Unload() override { events.push_back("Unload"); }
};

// Rows of three cells and a selection.
class FakeResultList : public cameralist::ResultList {
public:
    std::vector<std::array<std::string, 3>> rows;
    int selected = -1;
    void Clear() override
    {
        rows.clear();
        selected = -1;
    }
    void AddRow(int row, const std::string& c0) override
    {
        // Later rows move down instead of being overwritten; the row must lie between 0 and the
        // present count.
        rows.insert(rows.begin() + row, {c0, "", ""});
    }
    void SetCell(int r, int c, const std::string& t) override
    {
        // The checked access throws on a wrong row or column. A row of -1 becomes a huge unsigned
        // index and throws too.
        rows.at(static_cast<std::size_t>(r)).at(static_cast<std::size_t>(c)) = t;
    }
    std::string Cell(int r, int c) override
    {
        return rows.at(static_cast<std::size_t>(r)).at(static_cast<std::size_t>(c));
    }
    int SelectedRow() override { return selected; }
    void SelectRow(int r) override { selected = r; }
    int Count() override { return static_cast<int>(rows.size()); }
};

}  // namespace kestrum::testing
