#include "tests/support/Tinyproxy.h"

#include <QFile>

#include "tests/support/Wait.h"

#include <stdexcept>

namespace kestrum::testing {

Tinyproxy::Tinyproxy()
{
    // Its log, in a file so that a busy proxy never waits for a reader, says
    // when it accepts connections.
    const QString log = dir_.filePath("tinyproxy.log");
    QFile conf(dir_.filePath("tinyproxy.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        throw std::runtime_error("no proxy configuration");
    conf.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\n"
                              "MaxClients 20\nLogLevel Info\nLogFile \"%2\"\n")
                   .arg(Port())
                   .arg(log)
                   .toUtf8());
    conf.close();
    process_.Start("tinyproxy", {"-d", "-c", conf.fileName()});
    const auto accepting = [&log] {
        QFile in(log);
        return in.open(QIODevice::ReadOnly) && in.readAll().contains("Accepting connections");
    };
    if (!WaitFor([&] { return accepting() || !process_.Running(); }, 10000) || !process_.Running())
        throw std::runtime_error("tinyproxy did not start: " + process_.Output().toStdString());
}

}  // namespace kestrum::testing
