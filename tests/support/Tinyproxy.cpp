#include "tests/support/Tinyproxy.h"

#include <QFile>

#include "tests/support/FreePort.h"
#include "tests/support/Wait.h"

#include <stdexcept>

namespace kestrum::testing {

Tinyproxy::Tinyproxy()
{
    // tinyproxy binds only the port its configuration names, and ends when
    // it can't: on a port taken meanwhile it is started again on another. It
    // logs that it accepts connections only after its own bind succeeded.
    const QString log = dir_.filePath("tinyproxy.log");
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = ReleasedPort();
        QFile::remove(log);
        QFile conf(dir_.filePath("tinyproxy.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("no proxy configuration");
        conf.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\n"
                                  "MaxClients 20\nLogLevel Info\nLogFile \"%2\"\n")
                       .arg(port_)
                       .arg(log)
                       .toUtf8());
        conf.close();
        process_ = std::make_unique<PeerProcess>();
        process_->Start("tinyproxy", {"-d", "-c", conf.fileName()});
        const auto accepting = [&log] {
            QFile in(log);
            return in.open(QIODevice::ReadOnly) && in.readAll().contains("Accepting connections");
        };
        WaitFor([&] { return accepting() || !process_->Running(); }, 10000);
        if (accepting() && process_->Running())
            return;
    }
    throw std::runtime_error("tinyproxy did not start: " + process_->Output().toStdString());
}

}  // namespace kestrum::testing
