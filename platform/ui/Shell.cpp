/*
 * Finds the desktop's opener for a file and starts it, behind a service that can be replaced.
 * Shell returns the installed service or a static DesktopShell. FindExecutable only looks things
 * up and gives back a program, which the caller then passes with the file to ShellExecute.
 */
#include "platform/ui/Shell.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace kui {
namespace {
ShellService* g_service = nullptr;
constexpr int kQueryTimeoutMs = 5000;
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
    const QString path = QString::fromStdString(file);
    // isFile is false for a directory too, so that also reports SE_ERR_FNF.
    if (!QFileInfo(path).isFile())
        return SE_ERR_FNF;
    const QString handler = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (handler.isEmpty() || query.isEmpty())
        return SE_ERR_NOASSOC;
    // xdg-open starts whatever is associated with the file's type and finds
    // out that nothing is only after it was started, where nobody sees it;
    // so the association is looked up first.
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess mime;
    mime.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
    // Also false when xdg-mime could not start. After kill, the second wait lets the process end
    // before the QProcess is destroyed.
    if (!mime.waitForFinished(kQueryTimeoutMs)) {
        mime.kill();
        mime.waitForFinished();
        return SE_ERR_NOASSOC;
    }
    // The first output line names the desktop entry, say viewer.desktop; a normal exit that prints
    // no name still counts as no association.
    const QString desktopEntry =
        QString::fromUtf8(mime.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (mime.exitStatus() != QProcess::NormalExit || mime.exitCode() != 0 ||
        desktopEntry.isEmpty() ||
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopEntry).isEmpty())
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
    // Success means the program started, not that it managed to open the file.
    return QProcess::startDetached(QString::fromStdString(program), arguments) ? kShellOk
                                                                               : SE_ERR_FNF;
}

}  // namespace kui
