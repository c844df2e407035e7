/*
 * Pins the sizes and field offsets of COM structs at compile time, assuming 8-byte pointers, then
 * checks result codes and interface ids.
 */
#include <gtest/gtest.h>

#include "platform/com/com.h"

TEST(ComHeaders, LayoutsMatchWindows) {
  static_assert(sizeof(GUID) == 16);
  static_assert(sizeof(VARIANT) == 24);
  static_assert(offsetof(VARIANT, lVal) == 8);
  static_assert(offsetof(SAFEARRAY, pvData) == 16);
  static_assert(offsetof(SAFEARRAY, rgsabound) == 24);
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(DISP_E_EXCEPTION));
  EXPECT_FALSE(IID_IUnknown == IID_IDispatch);
}
