/*
 * Builds the about box in the constructor and fills it with texts and fonts for the current
 * language in Form_Load. From Form_Load to Form_Unload it holds a Timer1OffScope, so the one has
 * to be paired with the other. The OK button ends the box by unloading it.
 */
#include "app/mainwindow/frmAbout.h"

#include "app/mainwindow/AboutVersion.h"
#include "app/foundation/ModFont.h"
#include "app/program/modGlobals.h"
#include "platform/ui/WidgetFont.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

using namespace kestrum;

frmAbout::frmAbout()
{
    setObjectName("frmAbout");
    // The form's size is given in fifteenths of a pixel, 380 * 15 = 5700 wide, while the geometry
    // below is in pixels. The line ends at 12 + 356 = 368 and the button at 284 + 84 = 368,
    // leaving 12 on the right.
    SetFixedDialog(380 * 15, 240 * 15);
    auto label = [this](const char* name, int x, int y, int w, int h) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(x, y, w, h);
        l->setWordWrap(true);
        return l;
    };
    picIcon = label("picIcon", 12, 12, 32, 32);
    picIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    lblTitle = label("lblTitle", 60, 12, 300, 20);
    lblVersion = label("lblVersion", 60, 36, 300, 20);
    lblDescription = label("lblDescription", 60, 60, 300, 60);
    auto* etched = new QFrame(this);
    etched->setFrameShape(QFrame::HLine);
    etched->setFrameShadow(QFrame::Sunken);
    etched->setGeometry(12, 126, 356, 2);
    lblDisclaimer = label("lblDisclaimer", 12, 134, 260, 90);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(284, 196, 84, 26);
    // One button takes both roles, as there is nothing here to cancel.
    SetDefaultButton(cmdOK);
    SetCancelButton(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

void frmAbout::Form_Load()
{
    for (QLabel* l : {lblTitle, lblVersion, lblDisclaimer}) {
        kui::WidgetFontTarget target(*l);
        ModFont::SetFont(target, 9, 400, 8.25, LanguageConfig);
    }
    lblDescription->setText(QString::fromStdString(LangText("frmAbout", "str_lblDescription")));
    lblDisclaimer->setText(QString::fromStdString(LangText("frmAbout", "str_lblDisclaimer")));
    cmdOK->setText(QString::fromStdString(LangText("frmAbout", "str_cmdOK")));
    setWindowTitle("About Kestrum");
    lblVersion->setText(QString::fromStdString(AboutVersionText()));
    lblTitle->setText("Kestrum");
    CenterOnScreen();
    // Comes last, so an error while the texts are set leaves no scope behind.
    timer1Off_.emplace();
}

void frmAbout::Form_Unload(int& cancel)
{
    (void)cancel;
    timer1Off_.reset();
}

void frmAbout::cmdOK_Click()
{
    // Unloads instead of hiding, because timer1Off_ is given up in Form_Unload.
    Unload();
}
