#include "platform/ui/Shell.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace kui {
namespace {
ShellService* g_service = nullptr;
}  // namespace

ShellService* SetShellService(ShellService* service)
{
    ShellService* previous = g_service;
    g_service = service;
    return previous;
}

ShellService& Shell()
{
    static DesktopShell desktop;
    return g_service ? *g_service : desktop;
}

int DesktopShell::FindExecutable(const std::string& file, std::string& program)
{
    if (!QFileInfo(QString::fromStdString(file)).isFile())
        return SE_ERR_FNF;
    const QString handler = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (handler.isEmpty())
        return SE_ERR_NOASSOC;
    program = handler.toStdString();
    return kShellOk;
}

int DesktopShell::ShellExecute(
    const std::string& operation, const std::string& program, const std::string& parameters)
{
    if (operation != "open" || program.empty())
        return SE_ERR_NOASSOC;
    const QStringList arguments {QString::fromStdString(parameters)};
    return QProcess::startDetached(QString::fromStdString(program), arguments) ? kShellOk
                                                                               : SE_ERR_FNF;
}

}  // namespace kui
