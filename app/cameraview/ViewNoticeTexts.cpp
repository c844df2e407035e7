/*
 * Composes notice texts from values passed in, without reading any program state.
 */
#include "app/cameraview/ViewNoticeTexts.h"

namespace kestrum::cameraview {

std::optional<std::string> OpenAviFileFailNotice(
    std::int32_t errorNo, const std::string& time, const std::string& address)
{
    // The code alone decides whether there is a text; time and address only fill it in. Code 2,
    // for example, falls to the default and gives an empty result.
    switch (errorNo) {
    case 0:
        return time + "  " + " Disk space is full !! " + "  " + address + "  " +
            " Recording has stopped ! ";
    case 1:
        return time + "  " + " Recording fail ! " + address +
            " It will automatically disable the over-write function . ErrorNo:1";
    case 3:
        return time + "  " + " Disk space is full ! " + address + " Recording fail ";
    default:
        return std::nullopt;
    }
}

std::string DiskSpaceFullText(
    const std::string& address, const std::string& msg1, const std::string& msg2)
{
    return address + "\r\n" + msg1 + "\r\n" + msg2;
}

}  // namespace kestrum::cameraview
