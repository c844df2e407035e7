/*
 * Reads the network values from an ini file on top of the defaults, and separately holds the
 * process-wide values behind a mutex. ReadSettings only returns what it found; Settings() shows it
 * once the result is handed to SetSettings.
 */
#include "platform/network/NetworkSettings.h"

#include "platform/ui/LayoutSource.h"

#include "platform/runtime/Logging.h"

#include <mutex>

namespace knet {

namespace {

std::mutex g_mutex;
NetworkSettings g_settings;

constexpr const char* kSection = "Network";

void ReadPort(const kui::IniTextSource& ini, const char* key, int& port)
{
    const auto value = ini.GetInteger(kSection, key);
    if (!value)
        return;
    // Checked before the cast, so a number too large for a port is never narrowed into a valid
    // one.
    if (*value < 1 || *value > 65535) {
        qCWarning(klog::network) << "kestrum.ini:" << key << "is no port:" << *value;
        return;
    }
    port = static_cast<int>(*value);
}

}  // namespace

NetworkSettings Settings()
{
    // The copy is made under the lock, so the caller's values stay consistent when another thread
    // sets new ones.
    std::lock_guard lock(g_mutex);
    return g_settings;
}

void SetSettings(const NetworkSettings& settings)
{
    std::lock_guard lock(g_mutex);
    g_settings = settings;
}

bool IsDottedAddress(const std::string& text)
{
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string part =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Empty parts and parts over three characters are refused before std::stoi, which would
        // throw on the first and could overflow on long digits.
        if (part.empty() || part.size() > 3 ||
            part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255)
            return false;
        ++parts;
        // The count is judged at the last part: "1.2.3" ends with 3 and fails.
        if (dot == std::string::npos)
            return parts == 4;
        start = dot + 1;
    }
}

NetworkSettings ReadSettings(const std::string& kestrumIniPath)
{
    NetworkSettings settings;
    const auto ini = kui::IniTextSource::FromFile(kestrumIniPath);
    if (!ini)
        return settings;
    ReadPort(*ini, "CameraWebPort", settings.cameraWebPort);
    ReadPort(*ini, "CameraImagePort", settings.cameraImagePort);
    ReadPort(*ini, "TFTPPort", settings.tftpPort);
    ReadPort(*ini, "SearchPort", settings.searchPort);
    if (const auto address = ini->GetString(kSection, "FactoryAddress")) {
        if (IsDottedAddress(*address))
            settings.factoryAddress = *address;
        else
            qCWarning(klog::network)
                << "kestrum.ini: FactoryAddress is no address:" << QString::fromStdString(*address);
    }
    return settings;
}

}  // namespace knet
