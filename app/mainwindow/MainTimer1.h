#pragma once
// The main window's tool-state timer as its dialogs switch it: off while they
// are open, so that the tools are not refreshed behind them. The main window
// installs the switch; without one the calls do nothing.

#include <functional>

namespace kestrum {

void SetMainTimer1Switch(std::function<void(bool on)> onOff);
void SwitchMainTimer1(bool on);

}  // namespace kestrum
