// kestrums: the program. Loads the main window, which reads the
// configuration, asks for the login and shows the camera list.

#include "app/ProgramWiring.h"
#include "app/mainwindow/frmMain.h"
#include "platform/com/com.h"
#include "platform/network/NetworkSettings.h"
#include "platform/ui/QtServices.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName("Kestrum");
    app.setQuitOnLastWindowClosed(false);
    kui::InstallQtServices();
    // The camera ports, factory address and TFTP port of kestrum.ini.
    knet::SetSettings(
        knet::ReadSettings(QCoreApplication::applicationDirPath().toStdString() + "/kestrum.ini"));
    CoInitialize(nullptr);

    kestrum::program::BindWindows();
    frmMain& main = kui::Forms::Get<frmMain>();
    if (!main.StartFailed())
        main.Show();
    // Closing hides the window first and waits for alert mails; the program
    // ends when the window is gone.
    QObject::connect(&main, &QObject::destroyed, &app, [] { QCoreApplication::quit(); });
    const int status = app.exec();
    CoUninitialize();
    return status;
}
