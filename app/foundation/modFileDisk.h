#pragma once

#include <QString>

namespace modFileDisk {

// The folder part of a path: up to and including its last "/", "" when it
// has none. A path of 32767 characters or more is reported in the error box
// (overflow) and gives "".
QString GetPathPart(const QString& path);

}  // namespace modFileDisk
