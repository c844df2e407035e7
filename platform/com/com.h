#pragma once
// The COM layer: include this one header.

#include "platform/com/ComTypes.h"
#include "platform/com/Interfaces.h"
#include "platform/com/OleAuto.h"
#include "platform/com/ComApi.h"
#include "platform/com/Registry.h"
#include "platform/com/Utf.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Aggregation.h"
