#pragma once
// The project's own pictures (icons/), compiled into the widget library:
// tools under ":/kestrum/tools/<name>.svg", camera row states under
// ":/kestrum/state/<0..3>.svg".

namespace kui {

// Makes the pictures available; a static library's resources need this once.
void EnsureIcons();

}  // namespace kui
