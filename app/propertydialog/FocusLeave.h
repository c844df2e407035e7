#pragma once
// The Validate event of a control: the input focus is about to leave it.

#include <functional>

class QWidget;

namespace kestrum::propertydialog {

void OnValidate(QWidget& control, std::function<void()> handler);

}  // namespace kestrum::propertydialog
