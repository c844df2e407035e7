#pragma once
// The property dialog as the settings exchange sees it: its controls by
// name, the members it shares with the exchange, its preview camera control
// and the few procedures of its own that the exchange calls. frmProperty
// implements it over its widgets; tests give a fake that records.
//
// A control is named as in the dialog; an element of a control array as the
// array's name, "_" and the index ("optWEPKeyFormat_1", see Element). A name
// the dialog does not have, or a member a control does not offer, raises a
// run-time error, which the exchange passes over like any failing step.

#include "app/camerasettings/PropertyMembers.h"

#include <string>

namespace kcam {
class Gif89a;
}

namespace kestrum::camerasettings {

// "optConnectionMode", 2 -> "optConnectionMode_2".
inline std::string Element(const std::string& array, int index)
{
    return array + "_" + std::to_string(index);
}

class PropertyControls {
public:
    virtual ~PropertyControls() = default;

    virtual PropertyMembers& Members() = 0;

    // Text boxes and labels (a label's caption). Setting a text box's text
    // raises its Change event as an edit does, also when the text is the same.
    virtual std::string Text(const std::string& control) const = 0;
    virtual void SetText(const std::string& control, const std::string& text) = 0;
    // The most characters a text box takes (0: no limit).
    virtual void SetMaxLength(const std::string& control, int length) = 0;

    // Option buttons (selected) and check boxes (ticked). Selecting an option
    // button clears the others of its group and raises its Click; ticking or
    // clearing a check box raises its Click when its state changes.
    virtual bool Value(const std::string& control) const = 0;
    virtual void SetValue(const std::string& control, bool on) = 0;

    // Drop-down lists: the entries and the selected position (-1: none).
    // Setting the position raises the list's Click. A position outside the
    // list raises a run-time error and leaves the selection as it was.
    virtual void Clear(const std::string& list) = 0;
    virtual void AddItem(const std::string& list, const std::string& text) = 0;
    virtual int ListCount(const std::string& list) const = 0;
    virtual int ListIndex(const std::string& list) const = 0;
    virtual void SetListIndex(const std::string& list, int index) = 0;

    // Sliders and up-down controls: the position. An up-down control keeps it
    // within its range, so the value read back may differ from the one set.
    virtual int Position(const std::string& control) const = 0;
    virtual void SetPosition(const std::string& control, int value) = 0;

    // The recording-folder list ListViewPath, rows by key "Path1".."Path4":
    // sub-item 1 "Working" for the folder in use, sub-item 2 the folder.
    // Ticking a row from here raises no event.
    virtual std::string PathText(const std::string& rowKey, int subItem) const = 0;
    virtual void SetPathText(const std::string& rowKey, int subItem, const std::string& text) = 0;
    virtual void SetPathChecked(const std::string& rowKey, bool checked) = 0;

    // The tab strip, tabs by key ("General" .. "Recording1").
    virtual void SelectTab(const std::string& key) = 0;
    virtual std::string SelectedTab() const = 0;

    // Puts the focus on a field and selects its whole text (Home, then
    // Shift+End).
    virtual void FocusAndSelect(const std::string& control) = 0;

    // The dialog's preview control camPreview on the Image tab.
    virtual kcam::Gif89a& camPreview() = 0;

    // The dialog's own procedures.
    // Fills lstUser from UserTable and NumOfUser.
    virtual void RefreshUserList() = 0;
    // Brings txtWlanChannel into 1..14.
    virtual void ValidateWlanChannel() = 0;
    // Hides the dialog, which ends its modal show.
    virtual void Hide() = 0;
    // Shows frmProgress modally over the dialog with this caption and OpTime
    // (milliseconds); returns when it has closed itself.
    virtual void ShowProgress(const std::string& caption, int opTimeMs) = 0;
};

}  // namespace kestrum::camerasettings
