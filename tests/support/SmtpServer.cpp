#include "tests/support/SmtpServer.h"

#include <stdexcept>

namespace kestrum::testing {

namespace {

// aiosmtpd's own command line binds its port itself; these few lines serve
// the socket handed over as standard input instead.
constexpr char kServeHandedSocket[] = R"(
import asyncio, socket, sys
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP
loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
handler = Mailbox(sys.argv[1])
listening = socket.socket(fileno=0)
loop.run_until_complete(loop.create_server(lambda: SMTP(handler), sock=listening))
print("ready", flush=True)
loop.run_forever()
)";

}  // namespace

SmtpServer::SmtpServer()
{
    port_.Listen();
    port_.HandTo(process_.Process());
    process_.Start("/usr/bin/python3", {"-c", kServeHandedSocket, dir_.filePath("box")});
    if (!process_.WaitForLine([](const QString& line) { return line == "ready"; }, 15000))
        throw std::runtime_error("aiosmtpd did not get ready: " + process_.Output().toStdString());
}

std::vector<std::filesystem::path> SmtpServer::Mails() const
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path box = Folder() / "box" / "new";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(box, error))
        files.push_back(entry.path());
    return files;
}

std::filesystem::path SmtpServer::Folder() const
{
    return dir_.path().toStdString();
}

}  // namespace kestrum::testing
