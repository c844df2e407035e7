#include "platform/com/com.h"
