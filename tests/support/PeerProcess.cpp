/*
 * Runs one child program and gathers its output in seen_, which WaitForLine fills line by line and
 * Output tops up with the rest. A second WaitForLine goes on after the line the first accepted.
 */
#include "tests/support/PeerProcess.h"

#include <QDeadlineTimer>

#include <stdexcept>

namespace kestrum::testing {

void PeerProcess::Start(const QString& program, const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000))
        throw std::runtime_error(program.toStdString() + " did not start");
}

bool PeerProcess::WaitForLine(const std::function<bool(const QString&)>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        // Drained before the checks below, so lines printed just before the program ended still
        // count.
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine());
            seen_ += line;
            if (done(line.trimmed()))
                return true;
        }
        if (!Running() || deadline.hasExpired())
            return false;
        // Waits at most 200 ms at a time, then looks at the process and the deadline again.
        process_.waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 200)));
    }
}

QString PeerProcess::Output()
{
    // Standard error follows standard output here, not in the order printed.
    seen_ += QString::fromUtf8(process_.readAllStandardOutput());
    seen_ += QString::fromUtf8(process_.readAllStandardError());
    return seen_;
}

void PeerProcess::Stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

}  // namespace kestrum::testing
