#pragma once
// The few value conversions the camera control and its wrapper need on
// VARIANT arguments and results (numbers to whole numbers with halves to the
// even neighbour, numbers to decimal text), references looked through.

#include "platform/com/com.h"

#include <string>

namespace kcam {

const VARIANT* Deref(const VARIANT* v);
bool ToLong(const VARIANT* arg, long long* out);
bool ToText(const VARIANT* arg, std::string* out);

}  // namespace kcam
