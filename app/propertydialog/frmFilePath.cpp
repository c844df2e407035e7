/*
 * Edits one folder entry: its path and two check marks. The opener's members are copied into the
 * fields by Form_Activate and come back from them in cmdOK_Click, after the path has passed
 * IsStorableText. m_bDirtyConfig links the steps: it stops Form_Activate from filling the fields
 * again, and once the form has hidden it tells OK from Cancel. The members must therefore be set,
 * and the flag be false, before the form is shown.
 */
#include "app/propertydialog/frmFilePath.h"

#include "app/foundation/ModFont.h"
#include "app/program/StorableText.h"
#include "app/propertydialog/PropertyHost.h"
#include "app/propertydialog/PropertyTexts.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WidgetFont.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrum::propertydialog {

namespace {

// Gives the widget its object name and returns it with its own type, so creation and naming fit in
// one expression.
template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

}  // namespace

frmFilePath::frmFilePath()
{
    setObjectName("frmFilePath");
    fraPath = Named(new QGroupBox, "fraPath");
    chkPath = Named(new QCheckBox("Enabled"), "chkPath");
    txtWorkingPath = Named(new QLineEdit, "txtWorkingPath");
    txtWorkingPath->setMinimumWidth(260);
    cmdBrowse = Named(new QPushButton("Browse..."), "cmdBrowse");
    chkWorkingPath = Named(new QCheckBox("Working path"), "chkWorkingPath");
    auto* frame = new QGridLayout(fraPath);
    frame->addWidget(chkPath, 0, 0, 1, 2);
    frame->addWidget(txtWorkingPath, 1, 0);
    frame->addWidget(cmdBrowse, 1, 1);
    frame->addWidget(chkWorkingPath, 2, 0, 1, 2);
    cmdOK = Named(new QPushButton("OK"), "cmdOK");
    cmdCancel = Named(new QPushButton("Cancel"), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPath);
    layout->addLayout(buttons);
    // Fixes the window at the size its contents ask for, so it makes room for longer captions once
    // Form_Load sets them.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
        Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdCancel);
}

void frmFilePath::SetFonts()
{
    const std::string language = Host().LanguageConfig();
    for (QWidget* w : std::initializer_list<QWidget*> {
             cmdCancel, cmdOK, cmdBrowse, chkPath, txtWorkingPath, chkWorkingPath}) {
        kui::WidgetFontTarget target(*w);
        ModFont::SetFont(target, 9, 400, 8.25, language);
    }
}

void frmFilePath::Form_Load()
{
    SetFonts();
    PropertyHost& host = Host();
    // Takes the section as well, because OK and Cancel use the General texts and not this form's
    // own.
    const auto text = [&host](const char* section, const char* key) {
        return QString::fromStdString(host.LanguageText(section, key));
    };
    setWindowTitle(text("frmFilePath", "str_frmFilePath_Title"));
    chkPath->setText(text("frmFilePath", "str_chkPath"));
    chkWorkingPath->setText(text("frmFilePath", "str_chkWorkingPath"));
    cmdBrowse->setText(text("frmFilePath", "str_cmdBrowse"));
    cmdOK->setText(text("General", "str_cmdOK"));
    cmdCancel->setText(text("General", "str_cmdCancel"));
    CenterOnScreen();
}

void frmFilePath::Form_Activate()
{
    // Filled once: the activation after the folder selector keeps the edits.
    if (m_bDirtyConfig)
        return;
    txtWorkingPath->setText(QString::fromStdString(m_sPath));
    chkPath->setChecked(m_bChecked);
    chkWorkingPath->setChecked(m_bWorkIng);
}

void frmFilePath::cmdBrowse_Click()
{
    const std::optional<std::string> folder = Host().SelectFolder(*this);
    // Set even when no folder was picked: the next activation would otherwise refill the fields
    // from the members and drop what was typed.
    m_bDirtyConfig = true;
    // No result leaves the typed path alone.
    if (folder)
        txtWorkingPath->setText(QString::fromStdString(*folder).trimmed());
}

void frmFilePath::cmdOK_Click()
{
    // A refused path leaves the members as they are and the form open, with the text selected for
    // correction.
    if (!IsStorableText(txtWorkingPath->text().toStdString())) {
        MsgBox(Host().LanguageText(kSection, "str_frmProperty_Msg79"), vbCritical | vbOKOnly,
            "Kestrum");
        txtWorkingPath->setFocus();
        txtWorkingPath->selectAll();
        return;
    }
    m_sPath = txtWorkingPath->text().toStdString();
    m_bChecked = chkPath->isChecked();
    m_bWorkIng = chkWorkingPath->isChecked();
    m_bDirtyConfig = true;
    Hide();
}

void frmFilePath::cmdCancel_Click()
{
    // Also withdraws the mark set by Browse, so browsing and then cancelling does not look like
    // OK; the path and check members are not touched here.
    m_bDirtyConfig = false;
    Hide();
}

void frmFilePath::Form_QueryUnload(int& cancel, int unloadMode)
{
    // The close box acts as Cancel; the window stays loaded until its opener
    // has read the result and unloads it.
    if (unloadMode == vbFormControlMenu) {
        cmdCancel_Click();
        cancel = 1;
    }
}

}  // namespace kestrum::propertydialog
